// Bounds: an axis-aligned box in world space (centre and extents), used by renderers for
// visibility and by colliders to report their world extent.
#pragma once

#include <algorithm>

#include "platform/core/Math.h"

namespace platform {

struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};  // half the size

    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool Contains(const Vec3& p) const {
        const Vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const Bounds& o) const {
        const Vec3 d = glm::abs(o.center - center);
        const Vec3 e = extents + o.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    void Encapsulate(const Vec3& p) {
        const Vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    template <class V>
    void Fields(V& v) {
        v("center", center);
        v("extents", extents);
    }
};

}  // namespace platform

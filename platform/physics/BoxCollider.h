/*
 * Box-shaped collider whose full edge lengths are kept unscaled; the transform's scale comes in
 * when the shape, bounds or normal are worked out.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
public:
    const Vec3& size() const { return mSize; }
    void SetSize(const Vec3& size);

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("size", mSize);
    }

    std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
    bool SurfaceNormal(const Vec3& worldPoint, Vec3& normal) const override;
    // Ignores the centre offset, which bounds() adds itself.
    Vec3 LocalExtents() const override { return mSize * 0.5f; }

private:
    Vec3 mSize{1, 1, 1};
};

}  // namespace platform

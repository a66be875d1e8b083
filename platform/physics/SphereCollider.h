/*
 * Adds a radius to Collider and supplies the sphere's shape, normal and extents from it.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
public:
    float radius() const { return mRadius; }
    void SetRadius(float radius);

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("radius", mRadius);
    }

    std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
    bool SurfaceNormal(const Vec3& worldPoint, Vec3& normal) const override;
    // Half-size of the enclosing cube before scaling: radius 0.5 gives (0.5, 0.5, 0.5).
    Vec3 LocalExtents() const override { return Vec3(mRadius); }

private:
    float mRadius = 0.5f;
};

}  // namespace platform

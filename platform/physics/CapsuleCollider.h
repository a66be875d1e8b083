/*
 * Describes a capsule by radius, full height and local axis, kept unscaled. Changes made through
 * the setters reach the physics world, while the shape and extents are derived from the fields on
 * request.
 */
#pragma once

#include "platform/core/EnumNames.h"
#include "platform/physics/Collider.h"

namespace platform {

// A capsule along one local axis; height is the full length, caps included.
class CapsuleCollider : public Collider {
public:
    // The values double as vector component indices in the extents and shape code, so they must
    // stay 0, 1 and 2.
    enum class Axis { X = 0, Y = 1, Z = 2 };

    float radius() const { return mRadius; }
    float height() const { return mHeight; }
    Axis direction() const { return mDirection; }
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(Axis axis);

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("radius", mRadius);
        v("height", mHeight);
        v("direction", mDirection);
    }

    std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
    Vec3 LocalExtents() const override;

private:
    float mRadius = 0.5f;
    float mHeight = 2.0f;
    Axis mDirection = Axis::Y;
};

}  // namespace platform

CABIN_ENUM_NAMES(platform::CapsuleCollider::Axis, {platform::CapsuleCollider::Axis::X, "X"},
                 {platform::CapsuleCollider::Axis::Y, "Y"}, {platform::CapsuleCollider::Axis::Z, "Z"});

/*
 * Builds a Bullet capsule from radius, full height and axis, and reports its unscaled half extents
 * for bounds. Each setter stores its value and asks for a rebuild.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT_AS(platform::CapsuleCollider, "CapsuleCollider");

namespace platform {

void CapsuleCollider::SetRadius(float radius) {
    mRadius = radius;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
    mHeight = height;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(Axis axis) {
    mDirection = axis;
    ShapeChanged();
}

Vec3 CapsuleCollider::LocalExtents() const {
    Vec3 e(mRadius);
    // A height below the diameter leaves a sphere, so the radius is the least half length.
    e[static_cast<int>(mDirection)] = std::max(mHeight * 0.5f, mRadius);
    return e;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vec3& scale) const {
    const int axis = static_cast<int>(mDirection);
    float across = 0;
    // The larger scale of the two cross axes sets the radius; the scale is expected to be
    // non-negative.
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, scale[i]);
    const float r = std::max(std::abs(mRadius) * across, 1e-4f);
    // Bullet wants the length without caps: radius 0.5 and height 2 at scale 1 give 1.
    const float cylinder = std::max(std::abs(mHeight) * scale[axis] - 2 * r, 0.0f);
    switch (mDirection) {
        case Axis::X: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case Axis::Z: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default: return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

}  // namespace platform

#include "platform/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT_AS(platform::SphereCollider, "SphereCollider");

namespace platform {

void SphereCollider::SetRadius(float radius) {
    mRadius = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vec3& scale) const {
    const float s = std::max(scale.x, std::max(scale.y, scale.z));
    return std::make_unique<btSphereShape>(std::max(std::abs(mRadius) * s, 1e-4f));
}

}  // namespace platform

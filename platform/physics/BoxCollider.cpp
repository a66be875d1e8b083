#include "platform/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT_AS(platform::BoxCollider, "BoxCollider");

namespace platform {

void BoxCollider::SetSize(const Vec3& size) {
    mSize = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vec3& scale) const {
    const Vec3 half = glm::max(glm::abs(mSize * scale) * 0.5f, Vec3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    shape->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
    return shape;
}

}  // namespace platform

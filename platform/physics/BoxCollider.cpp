/*
 * Builds a Bullet box from a size and tells which face a world point lies on. Both take the
 * absolute scaled size and floor each half extent at 1e-4, so a flat or mirrored box keeps some
 * volume and the normal agrees with the shape.
 */
#include "platform/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/content/Registry.h"
#include "platform/physics/BulletState.h"

CABIN_REGISTER_COMPONENT_AS(platform::BoxCollider, "BoxCollider");

namespace platform {

void BoxCollider::SetSize(const Vec3& size) {
    mSize = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vec3& scale) const {
    const Vec3 half = glm::max(glm::abs(mSize * scale) * 0.5f, Vec3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // Capped for thin boxes: a smallest half extent of 0.02 gives a margin of 0.01.
    shape->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
    return shape;
}

bool BoxCollider::SurfaceNormal(const Vec3& worldPoint, Vec3& normal) const {
    const detail::WorldPose pose = detail::PoseOf(transform());
    const Vec3 local = glm::inverse(pose.rotation) * (worldPoint - pose.position) - center() * pose.scale;
    const Vec3 half = glm::max(glm::abs(mSize * pose.scale) * 0.5f, Vec3(1e-4f));
    int axis = 0;
    float best = -1;
    // Ratios make unequal sides comparable: half (5, 1, 1) and local (4, 1, 0) give 0.8 against 1,
    // so Y wins.
    for (int i = 0; i < 3; ++i) {
        const float r = std::abs(local[i]) / half[i];
        if (r > best) {
            best = r;
            axis = i;
        }
    }
    Vec3 n(0);
    n[axis] = local[axis] < 0 ? -1.0f : 1.0f;
    normal = pose.rotation * n;
    return true;
}

}  // namespace platform

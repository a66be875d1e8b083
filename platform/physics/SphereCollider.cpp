/*
 * Builds the Bullet sphere for a scaled collider and answers surface normals from the direction
 * between the sphere's centre and a point.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/content/Registry.h"
#include "platform/physics/BulletState.h"

CABIN_REGISTER_COMPONENT_AS(platform::SphereCollider, "SphereCollider");

namespace platform {

void SphereCollider::SetRadius(float radius) {
    mRadius = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vec3& scale) const {
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 3) gives 1.5.
    const float s = std::max(scale.x, std::max(scale.y, scale.z));
    return std::make_unique<btSphereShape>(std::max(std::abs(mRadius) * s, 1e-4f));
}

bool SphereCollider::SurfaceNormal(const Vec3& worldPoint, Vec3& normal) const {
    const detail::WorldPose pose = detail::PoseOf(transform());
    const Vec3 d = worldPoint - (pose.position + pose.rotation * (center() * pose.scale));
    // A point at the centre has no direction; normal is left untouched.
    if (glm::length(d) < 1e-6f) return false;
    normal = glm::normalize(d);
    return true;
}

}  // namespace platform

// Result of a ray or sphere cast. The collider pointer is valid for the length of the call
// that received it (hold a Ref<Collider> to keep it).
#pragma once

#include "platform/core/Math.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};  // surface normal of the hit collider, facing the ray
    float distance = 0;
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

// Whether a query sees trigger volumes. Default follows PhysicsWorld::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

}  // namespace platform

// Internal: the Bullet objects behind colliders and rigid bodies. Only the physics sources
// include this header.
#pragma once

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace platform::detail {

// btCollisionObject::getUserIndex() says what the user pointer is.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

using WorldPose = Transform::ComposedPose;

// Position, rotation and scale together, kept by the transform while nothing above it moves.
inline WorldPose PoseOf(const Transform& t) { return t.composedPose(); }

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

struct ColliderState {
    uint32_t id = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own object; null while part of a body
    Rigidbody* body = nullptr;                  // the body whose compound holds the shape
    int childIndex = -1;
    bool hasBody = false;   // a rigid body on this object or an ancestor
    Ref<Rigidbody> attached;  // that body, as of the last rebuild
    bool trigger = false;
    int layer = 0;
    bool dirty = true;
    WorldPose pose;         // last pose copied into Bullet
};

struct BodyState {
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> children;  // compound child index -> collider
    bool dirty = true;
    int layer = 0;
    WorldPose written;  // pose last written to (or read from) the transform
};

struct PhysicsAccess {
    static ColliderState& Of(const Collider& c) { return *c.mState; }
    static BodyState& Of(const Rigidbody& b) { return *b.mState; }
};

}  // namespace platform::detail

/*
 * Ties a collider's life to the physics world and passes its changes on. Enabling registers it;
 * disabling, destroying or deleting it removes it, and the world pointer decides whether there is
 * anything to do. Changes only mark state for a later rebuild.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletState.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

Collider::Collider() : mState(std::make_unique<detail::ColliderState>()) {}

Collider::~Collider() {
    // The world holds raw pointers to its colliders, so none may be deleted while registered.
    if (mWorld) mWorld->Remove(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (mIsTrigger == trigger) return;
    mIsTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vec3& center) {
    mCenter = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // An unregistered collider needs no mark, because registration sets its dirty flag.
    if (!mWorld) return;
    // A shape inside a compound is made by the body's rebuild, so marking the collider alone would
    // change nothing.
    if (mState->body) mWorld->MarkDirty(*mState->body);
    mWorld->MarkDirty(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Registered and built: the body found at the last rebuild (bodies coming and going mark
    // their colliders for a rebuild).
    if (mWorld && !mState->dirty && (mState->object || mState->body)) return mState->attached.get();
    return gameObject().GetComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
    const detail::WorldPose pose = detail::PoseOf(transform());
    const Vec3 e = LocalExtents() * glm::abs(pose.scale);
    const glm::mat3 r = glm::mat3_cast(pose.rotation);
    Vec3 world{0};
    // Absolute rotation terms give the enclosing box: half extents (1, 1, 1) turned 45 degrees
    // about Y reach about 1.41 along X and Z. The matrix is indexed column first, hence r[j][i].
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) world[i] += std::abs(r[j][i]) * e[j];
    return Bounds{pose.position + pose.rotation * (mCenter * pose.scale), world};
}

void Collider::OnEnable() { runtime().Service<PhysicsWorld>().Add(*this); }
void Collider::OnDisable() {
    if (mWorld) mWorld->Remove(*this);
}
void Collider::OnDestroy() {
    if (mWorld) mWorld->Remove(*this);
}

GameObject* Collision::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* Collision::transform() const { return collider ? &collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

}  // namespace platform

/*
 * Holds a body's settings and cached motion and passes them to the Bullet body when one exists.
 * Setters for mass, drag, constraints and the kinematic flag store the value and mark the body
 * dirty with its world, while the gravity switch and velocities are written to Bullet directly,
 * velocities only when it is not dirty. Step forces gather in the pending sums; impulses alter
 * velocity at once. Enabling joins the runtime's PhysicsWorld, and disabling or destruction leaves
 * it if mWorld is set.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/content/Registry.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletState.h"
#include "platform/physics/PhysicsWorld.h"

CABIN_REGISTER_COMPONENT_AS(platform::Rigidbody, "Rigidbody");

namespace platform {

using detail::FromBt;
using detail::ToBt;

Rigidbody::Rigidbody() : mState(std::make_unique<detail::BodyState>()) {}

Rigidbody::~Rigidbody() {
    if (mWorld) mWorld->Remove(*this);
}

void Rigidbody::Changed() {
    if (mWorld) mWorld->MarkDirty(*this);
}

void Rigidbody::SetMass(float mass) {
    if (mass == mMass) return;
    mMass = mass;
    Changed();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == mIsKinematic) return;
    if (mState->body && !mIsKinematic) {
        mVelocity = FromBt(mState->body->getLinearVelocity());
        mAngularVelocity = FromBt(mState->body->getAngularVelocity());
    }
    mIsKinematic = kinematic;
    // While kinematic, velocity() and angularVelocity() return these cached fields, so they are
    // zeroed to keep the earlier motion from being reported.
    if (kinematic) mVelocity = mAngularVelocity = Vec3(0);
    Changed();
}

void Rigidbody::SetUseGravity(bool use) {
    if (use == mUseGravity) return;
    mUseGravity = use;
    if (btRigidBody* b = mState->body.get()) {
        // The flag stops Bullet's world from handing its own gravity to this body later;
        // setGravity changes the value the body holds now.
        b->setFlags(use ? b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY : b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(use && mWorld ? ToBt(mWorld->gravity()) : btVector3(0, 0, 0));
    }
}

void Rigidbody::SetDrag(float drag) {
    mDrag = drag;
    Changed();
}
void Rigidbody::SetAngularDrag(float drag) {
    mAngularDrag = drag;
    Changed();
}
void Rigidbody::SetConstraints(uint32_t constraints) {
    mConstraints = constraints;
    Changed();
}

Vec3 Rigidbody::velocity() const {
    // Bullet's value counts only for a dynamic body that is up to date. While dirty, the cached
    // field holds the latest value set.
    if (mState->body && !mIsKinematic && !mState->dirty) return FromBt(mState->body->getLinearVelocity());
    return mVelocity;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (mIsKinematic) return;
    mVelocity = v;
    if (mState->body && !mState->dirty) mState->body->setLinearVelocity(ToBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
    if (mState->body && !mIsKinematic && !mState->dirty) return FromBt(mState->body->getAngularVelocity());
    return mAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (mIsKinematic) return;
    mAngularVelocity = w;
    if (mState->body && !mState->dirty) mState->body->setAngularVelocity(ToBt(w));
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    // A NaN or infinite force is dropped here, since one added to the pending sum would spoil it.
    if (mIsKinematic || !Math::IsFinite(force)) return;
    // The floor keeps the impulse division finite for a zero mass.
    const float mass = std::max(mMass, 1e-4f);
    switch (mode) {
        case ForceMode::Force: mPendingForce += force; break;
        // Stored as a force, so mass cancels out later: 3 m/s² on 2 kg adds 6 to the sum.
        case ForceMode::Acceleration: mPendingForce += force * mass; break;
        // An impulse of 10 on 2 kg adds 5 m/s.
        case ForceMode::Impulse: SetVelocity(velocity() + force / mass); break;
        case ForceMode::VelocityChange: SetVelocity(velocity() + force); break;
    }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (mIsKinematic || !Math::IsFinite(torque)) return;
    switch (mode) {
        case ForceMode::Force: mPendingTorque += torque; break;
        case ForceMode::Acceleration: mPendingTorque += torque * std::max(mMass, 1e-4f); break;
        case ForceMode::Impulse: {
            // Through the inverse inertia when simulated; as a unit-inertia change otherwise.
            if (mState->body && !mState->dirty) {
                // Bullet changes the spin immediately, so the cache is read back to agree with it.
                mState->body->applyTorqueImpulse(ToBt(torque));
                mAngularVelocity = FromBt(mState->body->getAngularVelocity());
            } else {
                SetAngularVelocity(angularVelocity() + torque / std::max(mMass, 1e-4f));
            }
            break;
        }
        case ForceMode::VelocityChange: SetAngularVelocity(angularVelocity() + torque); break;
    }
}

void Rigidbody::MovePosition(const Vec3& position) { transform().SetPosition(position); }
void Rigidbody::MoveRotation(const Quat& rotation) { transform().SetRotation(rotation); }

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::OnEnable() { runtime().Service<PhysicsWorld>().Add(*this); }
void Rigidbody::OnDisable() {
    if (mWorld) mWorld->Remove(*this);
}
void Rigidbody::OnDestroy() {
    if (mWorld) mWorld->Remove(*this);
}

}  // namespace platform

/*
 * Decides when a contact of the head sphere counts as going into a wall, and then asks the
 * Pendulor for a rewind. Start takes or adds the sphere and the body, OnCollisionEnter filters
 * contacts by the walker's state, their owner, layer and slope, and OnCollisionExit ends the wall
 * state. inGeometry is shared with Pendulor::FixedUpdate, which asks for the rewind again on each
 * step while it is set and wall-clip prevention is on. The pose of the last counted contact is
 * kept so that the same contact does not count twice.
 */
#include "locomotion/HeadsetCollider.h"

#include <cmath>

#include "locomotion/Pendulor.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

CABIN_REGISTER_COMPONENT(HeadsetCollider);

namespace Log = platform::Log;

void HeadsetCollider::SetPendulor(Pendulor* pendulor) { mPendulor.Reset(pendulor); }

void HeadsetCollider::Start() {
    // A sphere already present is kept with its own radius and trigger setting; the configured
    // radius goes only to a sphere made here, so changing it after Start has no effect.
    if (auto* sphere = GetComponent<platform::SphereCollider>()) {
        if (sphere->isTrigger())
            Log::Error(
                "HeadsetCollider.Start():: There is already a sphere collider on your headset, but it is a trigger. "
                "Prevent Wall Clip will fail.");
        Log::Warning(
            "HeadsetCollider.Start():: There is already a sphere collider on your headset.  Please ensure that it is "
            "an appropriate radius for Prevent Wall Clip to work.");
        mSphere.Reset(sphere);
    } else {
        sphere = gameObject().AddComponent<platform::SphereCollider>();
        sphere->SetTrigger(false);
        sphere->SetRadius(headsetSphereColliderRadius);
        mSphere.Reset(sphere);
    }
    if (auto* body = GetComponent<platform::Rigidbody>()) {
        if (body->isKinematic())
            Log::Error(
                "HeadsetCollider.Start():: There is already a RigidBody on your headset, but it is kinematic.  "
                "Prevent Wall Clip will fail.");
        // All bits of the mask must be set; a partly frozen body gives the warning too.
        if ((body->constraints() & platform::FreezeAll) != platform::FreezeAll)
            Log::Warning(
                "HeadsetCollider.Start():: There is already a RigidBody on your headset, but it does not have all "
                "constraints frozen.  Physics with the headset may be erratic.");
        mBody.Reset(body);
    } else {
        body = gameObject().AddComponent<platform::Rigidbody>();
        body->SetKinematic(false);
        body->SetUseGravity(false);
        body->SetConstraints(platform::FreezeAll);
        mBody.Reset(body);
    }
    // The starting pose is stored as if already counted, so a contact at that exact pose asks for
    // no rewind.
    mLastCollisionPosition = transform().position();
    mLastCollisionRotation = transform().rotation();
    mLastCollisionHeld = true;
}

// Without a collider, a walker or its rig object the contact is taken as the world's.
bool HeadsetCollider::IsOwnBody(const platform::Collision& collision) const {
    // The player's own body and hands ride on the same rig as the head.
    if (!collision.collider || !mPendulor || !mPendulor->rigObject()) return false;
    return collision.collider->transform().IsChildOf(*mPendulor->rigObject());
}

void HeadsetCollider::OnCollisionEnter(const platform::Collision& collision) {
    Pendulor* pendulor = mPendulor.get();
    if (!pendulor || !pendulor->preventWallClip() || pendulor->wallClipPreventionPaused() ||
        pendulor->preventionsPaused())
        return;
    if (IsOwnBody(collision)) return;
    // Once in a wall, a further contact asks for the rewind again without the layer and slope
    // tests.
    if (inGeometry) {
        pendulor->triggerRewind(Pendulor::PreventionReason::HEADSET);
        pendulor->MarkWallClipThisFrame();
        return;
    }
    // A correction running for another reason is left to finish; a headset one may be renewed.
    const Pendulor::PreventionReason reason = pendulor->currentPreventionReason();
    if (reason != Pendulor::PreventionReason::NONE && reason != Pendulor::PreventionReason::HEADSET) return;
    const platform::GameObject* other = collision.gameObject();
    // The mask holds one bit per layer: layer 3 is tested with 1 << 3 = 8. The default of -1
    // accepts every layer.
    if (!other || (mGroundRayLayerMask & (1 << other->layer())) == 0) return;
    const platform::Vec3 position = transform().position();
    const platform::Quat rotation = transform().rotation();
    for (const platform::ContactPoint& contact : collision.contacts) {
        if (mLastCollisionHeld && position == mLastCollisionPosition && rotation == mLastCollisionRotation) return;
        // The angle lies between the contact normal and straight up: a flat floor gives 0 degrees,
        // a normal of (0.6, 0.8, 0) about 36.9, an upright wall 90. The clamp matters because
        // rounding can push the cosine past 1, where acos gives NaN.
        const float cosine = glm::dot(glm::normalize(contact.normal), platform::Math::Up());
        const float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 57.29578f;
        if (angle >= minAngleToRewindDueToWallClip) {
            inGeometry = true;
            pendulor->triggerRewind(Pendulor::PreventionReason::HEADSET);
            pendulor->MarkWallClipThisFrame();
            mLastCollisionPosition = position;
            mLastCollisionRotation = rotation;
            mLastCollisionHeld = true;
            return;
        }
    }
}

void HeadsetCollider::OnCollisionExit(const platform::Collision& collision) {
    // Contacts with the own body never set the flag, so leaving one must not clear it.
    if (IsOwnBody(collision)) return;
    inGeometry = false;
    // The same contact is not counted twice while the head stays where it was counted. Once a
    // correction has carried the head out of the wall, stepping back into the same place is a
    // new contact: a scripted or desktop player repeats its steps exactly.
    if (transform().position() != mLastCollisionPosition || transform().rotation() != mLastCollisionRotation)
        mLastCollisionHeld = false;
}

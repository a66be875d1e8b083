/*
 * Turns an aim, by button or by script, into a move of the camera rig. Update starts the aim and
 * refreshes the destination by raycast; EndAim then runs the remaining states to Ready within one
 * call. The rig itself is moved by whatever listens to OnTeleport, here TeleportTransitionInstant,
 * which reaches it through the LocomotionController. That listener has to finish before it
 * returns, because PostTeleport is entered straight afterwards.
 */
#include "platform/vr/LocomotionTeleport.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/LocomotionController.h"
#include "platform/vr/VrService.h"

CABIN_REGISTER_COMPONENT_AS(platform::LocomotionController, "LocomotionController");
CABIN_REGISTER_COMPONENT_AS(platform::LocomotionTeleport, "LocomotionTeleport");
CABIN_REGISTER_COMPONENT_AS(platform::TeleportTransitionInstant, "TeleportTransitionInstant");

namespace platform {

// An assigned rig wins, then the VR service's, then one on this object or above it. The result is
// kept; when nothing is found, the next call searches again.
CameraRig* LocomotionController::rig() {
    if (!cameraRig) {
        if (auto* vr = runtime().FindService<VrService>()) cameraRig.Reset(vr->rig());
    }
    if (!cameraRig) cameraRig.Reset(gameObject().GetComponentInParent<CameraRig>());
    return cameraRig.get();
}

void LocomotionTeleport::Awake() {
    mController.Reset(GetComponent<LocomotionController>());
    if (!mController) mController.Reset(gameObject().GetComponentInParent<LocomotionController>());
}

void LocomotionTeleport::OnDisable() {
    // An aim cut short still raises its exit and cancel events before Ready, so listeners can
    // clean up.
    if (mState == States::Aim) Enter(States::CancelAim);
    if (mState != States::Ready) Enter(States::Ready);
}

void LocomotionTeleport::Enter(States next) {
    // ExitStateAim is raised while CurrentState still says Aim; the enter events are raised after
    // the state has changed.
    if (mState == States::Aim) ExitStateAim.Invoke();
    mState = next;
    switch (next) {
        case States::Ready: EnterStateReady.Invoke(); break;
        case States::Aim: EnterStateAim.Invoke(); break;
        case States::CancelAim: EnterStateCancelAim.Invoke(); break;
        case States::PreTeleport: EnterStatePreTeleport.Invoke(); break;
        case States::CancelTeleport: EnterStateCancelTeleport.Invoke(); break;
        case States::Teleporting: EnterStateTeleporting.Invoke(); break;
        case States::PostTeleport: EnterStatePostTeleport.Invoke(); break;
    }
}

void LocomotionTeleport::BeginAim() {
    if (mState != States::Ready) return;
    // Keeps Update from raycasting over the script's destination or ending the aim because the
    // button is up.
    mScripted = true;
    mDestinationValid = false;
    Enter(States::Aim);
}

void LocomotionTeleport::SetDestination(const Vec3& position, const Quat& rotation) {
    mDestination = position;
    mDestinationRotation = rotation;
    mDestinationValid = true;
}

void LocomotionTeleport::EndAim(bool teleport) {
    if (mState != States::Aim) return;
    mScripted = false;
    // Both a requested cancel and a missing destination end here, without OnTeleport.
    if (!teleport || !mDestinationValid) {
        Enter(States::CancelAim);
        Enter(States::Ready);
        return;
    }
    Enter(States::PreTeleport);
    Enter(States::Teleporting);
    OnTeleport.Invoke(mDestination, mDestinationRotation);
    Enter(States::PostTeleport);
    Enter(States::Ready);
}

void LocomotionTeleport::Aim() {
    // A straight ray from the aiming hand; a walkable surface is a destination.
    CameraRig* rig = mController ? mController->rig() : nullptr;
    Transform* hand = rig ? (aimController == VrController::LTouch ? rig->leftHandAnchor() : rig->rightHandAnchor())
                          : nullptr;
    if (!hand) return;
    RaycastHit hit;
    const bool got = runtime().Service<PhysicsWorld>().Raycast(hand->position(), hand->forward(), &hit, aimRange,
                                                                aimLayerMask, QueryTriggerInteraction::Ignore);
    // The normal's dot product with up is the cosine of the slope. At the default 35 degrees the
    // limit is about 0.819: a 30 degree ramp (0.866) is accepted, a 45 degree one (0.707) is not.
    if (got && glm::dot(hit.normal, Math::Up()) >= std::cos(maxSlope * Math::Deg2Rad)) {
        SetDestination(hit.point);
    } else {
        // A miss or a steep surface removes the last good point, so letting go now cancels instead
        // of going to an old spot.
        mDestinationValid = false;
    }
}

void LocomotionTeleport::Update() {
    auto* vr = runtime().FindService<VrService>();
    if (mState == States::Ready) {
        if (vr && vr->Get(aimButton, aimController)) {
            mScripted = false;
            mDestinationValid = false;
            Enter(States::Aim);
        }
        return;
    }
    if (mState != States::Aim || mScripted) return;
    Aim();
    // The ray was cast just above, so the release frame uses a fresh destination. Having no VR
    // service counts as letting go.
    if (!vr || !vr->Get(aimButton, aimController)) EndAim(true);
}

void TeleportTransitionInstant::OnEnable() {
    auto* teleport = GetComponent<LocomotionTeleport>();
    if (!teleport) teleport = gameObject().GetComponentInParent<LocomotionTeleport>();
    if (!teleport) return;
    // Subscribed only while enabled; with no teleport component on this object or above it, the
    // transition stays idle.
    mSubscription = teleport->OnTeleport.Add([this](Vec3 p, Quat q) { DoTeleport(p, q); });
}

void TeleportTransitionInstant::OnDisable() { mSubscription.Reset(); }

void TeleportTransitionInstant::DoTeleport(const Vec3& destination, const Quat& rotation) {
    auto* teleport = GetComponent<LocomotionTeleport>();
    if (!teleport) teleport = gameObject().GetComponentInParent<LocomotionTeleport>();
    LocomotionController* controller = teleport ? teleport->locomotionController() : nullptr;
    CameraRig* rig = controller ? controller->rig() : nullptr;
    if (!rig || !rig->centerEyeAnchor()) return;
    Transform& root = rig->transform();
    // Identity, the default of SetDestination, means keep the current facing. The turn must come
    // before the head is read, since it swings the head around the rig's origin.
    if (rotation != Math::Identity()) root.SetRotation(rotation);
    // Keep the head's offset inside the play area: move the rig by head → destination on the ground.
    Vec3 head = rig->centerEyeAnchor()->position();
    Vec3 delta = destination - head;
    // Height is measured from the rig's origin, not the head, so the player keeps their height.
    // With the rig at (0,0,0), the head at (0.5,1.7,0) and a destination of (4,0,3), the rig moves
    // to (3.5,0,3) and the head to (4,1.7,3).
    delta.y = destination.y - root.position().y;
    root.SetPosition(root.position() + delta);
}

}  // namespace platform

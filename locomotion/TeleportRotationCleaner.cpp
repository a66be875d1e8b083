/*
 * Ties the teleport's state events to the player's controller and tracking space. Once the
 * teleport and its controller exist, a routine fetches the tracking space and subscribes. Aiming
 * switches the actor's movement switch off until the aim ends; after a teleport, the tracking
 * space is levelled and the actor's listeners are told.
 */
#include "locomotion/TeleportRotationCleaner.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/LocomotionController.h"
#include "platform/vr/LocomotionTeleport.h"
#include "world/actor/ActorController.h"

CABIN_REGISTER_COMPONENT(TeleportRotationCleaner);

void TeleportRotationCleaner::OnEnable() { StartRoutine(WaitForTeleport()); }

void TeleportRotationCleaner::OnDisable() { RemoveEvents(); }

// The rig is reached through the locomotion controller, so both must exist first. The routine ends
// without subscribing if the teleport goes away during the wait.
platform::Routine TeleportRotationCleaner::WaitForTeleport() {
    while (!(mTeleport = GetComponent<platform::LocomotionTeleport>())) co_await platform::NextFrame();
    while (mTeleport && !mTeleport->locomotionController()) co_await platform::NextFrame();
    if (!mTeleport) co_return;
    platform::CameraRig* rig = mTeleport->locomotionController()->rig();
    mTrackingSpace.Reset(rig ? rig->trackingSpace() : nullptr);
    SetEvents();
}

void TeleportRotationCleaner::SetEvents() {
    // The flag keeps a second call from adding each handler twice.
    if (mEventsSet || !mTeleport) return;
    mEnterAim = mTeleport->EnterStateAim.Add([this] { OnEnterAim(); });
    mExitAim = mTeleport->ExitStateAim.Add([this] { OnExitAim(); });
    mPostTeleportClear = mTeleport->EnterStatePostTeleport.Add([this] { ClearRotation(); });
    mPostTeleportRegister = mTeleport->EnterStatePostTeleport.Add([this] { RegisterTeleport(); });
    mEventsSet = true;
}

// Clears the flag as well, so enabling the component again can subscribe anew.
void TeleportRotationCleaner::RemoveEvents() {
    if (!mEventsSet) return;
    mEnterAim.Reset();
    mExitAim.Reset();
    mPostTeleportClear.Reset();
    mPostTeleportRegister.Reset();
    mEventsSet = false;
}

void TeleportRotationCleaner::OnEnterAim() {
    if (ActorController* actor = ActorController::Get()) actor->IsMovementSwitchEnabled = false;
}

void TeleportRotationCleaner::OnExitAim() {
    if (ActorController* actor = ActorController::Get()) actor->IsMovementSwitchEnabled = true;
}

void TeleportRotationCleaner::ClearRotation() {
    platform::Log::Info("TeleportRotation: Clearing");
    if (!mTrackingSpace) return;
    // Keeps the heading and removes tilt: (10, 90, 5) becomes (0, 90, 0).
    mTrackingSpace->SetLocalEulerAngles({0, mTrackingSpace->localEulerAngles().y, 0});
}

void TeleportRotationCleaner::RegisterTeleport() {
    if (ActorController* actor = ActorController::Get()) actor->OnTeleportRegistered.Invoke();
}

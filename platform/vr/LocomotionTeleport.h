// LocomotionTeleport: the teleport framework's state machine. Ready → Aim (aim button held; the
// destination is found by a ray from the aiming hand) → on release with a valid destination
// PreTeleport → Teleporting (a transition moves the rig) → PostTeleport → Ready; without one,
// CancelAim → Ready. Each state change raises its enter/exit events in that order, so listeners
// see "exit old" before "enter new". Scripts may drive it directly with BeginAim / SetDestination
// / EndAim.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/vr/VrTypes.h"

namespace platform {

class LocomotionController;

class LocomotionTeleport : public Behaviour {
public:
    enum class States : uint8_t { Ready = 0, Aim = 1, CancelAim = 2, PreTeleport = 3, CancelTeleport = 4, Teleporting = 5, PostTeleport = 6 };

    States CurrentState() const { return mState; }
    LocomotionController* locomotionController() const { return mController.get(); }

    // Destination of the current aim; valid only when destinationValid().
    const Vec3& destination() const { return mDestination; }
    const Quat& destinationRotation() const { return mDestinationRotation; }
    bool destinationValid() const { return mDestinationValid; }

    void BeginAim();
    void SetDestination(const Vec3& position, const Quat& rotation = Quat(1, 0, 0, 0));
    void ClearDestination() { mDestinationValid = false; }
    // teleport: go if the destination is valid; otherwise cancel.
    void EndAim(bool teleport = true);

    Event<> EnterStateReady, EnterStateAim, ExitStateAim, EnterStateCancelAim, EnterStatePreTeleport,
        EnterStateCancelTeleport, EnterStateTeleporting, EnterStatePostTeleport;
    // Raised in Teleporting for the transition to move the rig: destination, rotation.
    Event<Vec3, Quat> OnTeleport;

    uint32_t aimButton = RThumbstickUp;
    VrController aimController = VrController::RTouch;
    float aimRange = 10.0f;
    int aimLayerMask = -1;
    float maxSlope = 35.0f;  // degrees: steeper surfaces are no destination

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("aimButton", aimButton);
        v("aimController", aimController);
        v("aimRange", aimRange);
        v("aimLayerMask", aimLayerMask);
        v("maxSlope", maxSlope);
    }

    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    void Enter(States next);
    void Aim();

    States mState = States::Ready;
    Ref<LocomotionController> mController;
    Vec3 mDestination{0};
    Quat mDestinationRotation{1, 0, 0, 0};
    bool mDestinationValid = false;
    bool mScripted = false;  // BeginAim called by code: the aim button does not end it
};

// The instant transition: on Teleporting, moves the rig so the head stands over the destination.
class TeleportTransitionInstant : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void DoTeleport(const Vec3& destination, const Quat& rotation);
    Subscription mSubscription;
};

}  // namespace platform

CABIN_ENUM_NAMES(platform::LocomotionTeleport::States, {platform::LocomotionTeleport::States::Ready, "Ready"},
                 {platform::LocomotionTeleport::States::Aim, "Aim"},
                 {platform::LocomotionTeleport::States::CancelAim, "CancelAim"},
                 {platform::LocomotionTeleport::States::PreTeleport, "PreTeleport"},
                 {platform::LocomotionTeleport::States::CancelTeleport, "CancelTeleport"},
                 {platform::LocomotionTeleport::States::Teleporting, "Teleporting"},
                 {platform::LocomotionTeleport::States::PostTeleport, "PostTeleport"});

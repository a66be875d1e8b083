// TeleportRotationCleaner: beside the teleport framework on the teleport movement system. It
// blocks movement switching while the player aims, levels the rig after each teleport (only the
// heading is kept) and tells the game a teleport happened.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace platform {
class LocomotionTeleport;
class Transform;
}  // namespace platform

class TeleportRotationCleaner : public platform::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

    bool EventsSet() const { return mEventsSet; }

private:
    platform::Routine WaitForTeleport();
    void SetEvents();
    void RemoveEvents();
    void OnEnterAim();
    void OnExitAim();
    void ClearRotation();
    void RegisterTeleport();

    platform::Ref<platform::LocomotionTeleport> mTeleport;
    platform::Ref<platform::Transform> mTrackingSpace;
    bool mEventsSet = false;
    platform::Subscription mEnterAim, mExitAim, mPostTeleportClear, mPostTeleportRegister;
};

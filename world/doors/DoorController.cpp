/*
 * Turns requests from handles, passage areas, the game and the network into door changes, all of
 * which end in OpenDoor or CloseDoor. Those two check the door's state, play the animation, set
 * IsOpen, let the door adjust itself and, on the Actor's device, send the result. The Director's
 * device listens for these messages and runs them through the same two methods, where the Actor
 * check keeps them from being sent back.
 */
#include "world/doors/DoorController.h"

#include "common/Constants.h"
#include "common/PlayerType.h"
#include "net/ActorNetworkedData.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

CABIN_REGISTER_COMPONENT(DoorController);

namespace Log = platform::Log;

void DoorController::Awake() {
    TelvoSingleton::Awake();
    // A list filled in beforehand is used as it stands; the scene is searched only when it is
    // empty.
    if (_Doors.empty())
        if (platform::Scene* scene = gameObject().scene())
            for (platform::GameObject* root : scene->GetRootGameObjects())
                for (DoorObject* door : root->GetComponentsInChildren<DoorObject>(true)) _Doors.emplace_back(door);

    for (auto& ref : _Doors) {
        DoorObject* door = ref.get();
        if (!door) continue;
        mDoorEvents.push_back(door->OnCheckShutDoor.Add([this](DoorObject& d) { CheckShutDoor(d); }));
        mDoorEvents.push_back(door->OnCheckToggleDoor.Add([this](DoorObject& d) { CheckToggleDoor(d); }));
        mDoorEvents.push_back(door->OnAnyLockOpened.Add([this] { OnAnyLockOpened.Invoke(); }));
        // If several doors are marked as front door, the last one in the list is kept.
        if (door->IsFrontDoor()) mFrontDoor = door;
    }
    if (PlayerType::CurrentType() == VRPlayerType::Director)
        if (ActorNetworkedData* data = ActorNetworkedData::Get())
            mDoorChanged = data->OnDoorChanged.Add(
                [this](const std::string& id, bool open, bool reverse) { ReplayDoor(id, open, reverse); });
}

void DoorController::OnDestroy() {
    // The handlers capture this controller, so the subscriptions go before the base class is torn
    // down.
    mDoorChanged.Reset();
    mDoorEvents.clear();
    TelvoSingleton::OnDestroy();
}

DoorObject* DoorController::FindDoor(const std::string& doorId) const {
    for (auto& door : _Doors)
        if (door && door->DoorId() == doorId) return door.get();
    return nullptr;
}

void DoorController::Play(DoorObject& door, bool reverse, const char* reset, const char* set) {
    const std::string prefix = reverse ? mReverseDoorPrefix : "";
    if (platform::Animator* anim = door.Anim()) {
        // The opposite trigger is cleared first, since one still pending could fire later and undo
        // this move. Opening in reverse clears "RDoorClose" and sets "RDoorOpen".
        anim->ResetTrigger(prefix + reset);
        anim->SetTrigger(prefix + set);
    }
}

void DoorController::OpenDoor(DoorObject& door, bool forceNormalOpen) {
    Log::Info("Open Door: " + door.DoorId());
    // Leaving here for an open or locked door means a repeated request neither animates nor sends
    // anything.
    if (door.IsOpen || door.IsLocked()) return;
    const bool reverse = door.IsFrontDoor() && !forceNormalOpen;
    Play(door, reverse, mDoorCloseTrigger, mDoorOpenTrigger);
    door.IsOpen = true;
    door.OnOpen();
    if (PlayerType::CurrentType() == VRPlayerType::Actor)
        if (ActorNetworkedData* data = ActorNetworkedData::Get())
            data->SendDoorStateChangedOverNetwork(door.DoorId(), true, reverse);
}

void DoorController::CloseDoor(DoorObject& door, bool forceNormalClose) {
    Log::Info("Close Door: " + door.DoorId());
    if (!door.IsOpen) return;
    const bool reverse = door.IsFrontDoor() && !forceNormalClose;
    Play(door, reverse, mDoorOpenTrigger, mDoorCloseTrigger);
    door.IsOpen = false;
    door.OnShut();
    if (PlayerType::CurrentType() == VRPlayerType::Actor)
        if (ActorNetworkedData* data = ActorNetworkedData::Get())
            data->SendDoorStateChangedOverNetwork(door.DoorId(), false, reverse);
}

void DoorController::OpenFrontDoor() {
    if (DoorObject* front = mFrontDoor.get()) OpenDoor(*front, true);
}

void DoorController::EnableFrontDoorKnock() {
    if (DoorObject* front = mFrontDoor.get())
        if (KnockController* knocker = front->KnockController()) knocker->CanKnock = true;
}

void DoorController::CheckToggleDoor(DoorObject& door) {
    // Until the keys are found the front door answers only to the game: a hand that shut it
    // after the game had opened it would leave the player outside with no way back in.
    if (door.IsFrontDoor() && IsFrontDoorLocked) return;
    if (door.IsOpen) {
        CloseDoor(door, false);
    } else if (!door.IsFrontDoor() || !IsFrontDoorLocked) {
        OpenDoor(door, false);
    }
}

void DoorController::CheckShutDoor(DoorObject& door) {
    if (!AllowClosingDoors || !door.IsOpen) return;
    // CloseDoor does not look at the locks, while OpenDoor refuses a locked door, so after this
    // the door stays shut until its padlocks are undone.
    CloseDoor(door, true);
    door.Lock(Constants::LockName);
}

void DoorController::ReplayDoor(const std::string& doorId, bool open, bool reverseOpen) {
    DoorObject* door = FindDoor(doorId);
    if (!door) return;
    if (open) {
        // The flag is inverted because OpenDoor takes "force normal": a reported reverse of true
        // becomes false here, and a front door then works out reverse as true again.
        OpenDoor(*door, !reverseOpen);
    } else {
        CloseDoor(*door, !reverseOpen);
    }
}

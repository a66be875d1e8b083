// DoorController: the doors of an environment scene. It opens and shuts them (by hand, behind
// the player, at the game's request), locks a door that shuts behind the player, keeps the front
// door held against the player's hand until the game opens it, and on the VR device reports each
// change; the Director's device replays the reported changes on its own copy.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "services/TelvoSingleton.h"
#include "world/doors/DoorObject.h"

class DoorController : public TelvoSingleton<DoorController> {
public:
    std::vector<platform::Ref<DoorObject>> _Doors;  // every door of the scene when left empty
    static constexpr const char* mDoorOpenTrigger = "DoorOpen";
    static constexpr const char* mDoorCloseTrigger = "DoorClose";
    static constexpr const char* mReverseDoorPrefix = "R";

    bool AllowClosingDoors = true;
    bool IsFrontDoorLocked = true;
    platform::Event<> OnAnyLockOpened;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("_Doors", _Doors);
    }

    void Awake() override;
    void OnDestroy() override;

    void OpenDoor(DoorObject& door, bool forceNormalOpen);
    void CloseDoor(DoorObject& door, bool forceNormalClose);
    void OpenFrontDoor();
    void EnableFrontDoorKnock();

    DoorObject* FrontDoor() const { return mFrontDoor.get(); }
    DoorObject* FindDoor(const std::string& doorId) const;

private:
    void CheckToggleDoor(DoorObject& door);
    void CheckShutDoor(DoorObject& door);
    void ReplayDoor(const std::string& doorId, bool open, bool reverseOpen);
    void Play(DoorObject& door, bool reverse, const char* reset, const char* set);

    platform::Ref<DoorObject> mFrontDoor;
    std::vector<platform::Subscription> mDoorEvents;
    platform::Subscription mDoorChanged;
};

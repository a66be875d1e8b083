/*
 * Awake ties the handle, the passage area and the locks to this door's own events, passing the
 * door along so the listener knows which one asked. Absent parts are skipped throughout.
 */
#include "world/doors/DoorObject.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(DoorObject);

void DoorObject::Awake() {
    if (_DoorGrabbable) mGrabbed = _DoorGrabbable->OnDoorGrabbed.Add([this](DoorGrabbable&) { OnCheckToggleDoor.Invoke(*this); });
    if (_DoorAreaShut) mLeft = _DoorAreaShut->OnLeaveDoorArea.Add([this](DoorAreaShut&) { OnCheckShutDoor.Invoke(*this); });
    for (auto& lock : _Locks)
        if (lock) mUnlocked.push_back(lock->OnUnlock.Add([this] { OnAnyLockOpened.Invoke(); }));
}

// One locked lock is enough to hold the door; a door with no locks counts as unlocked.
bool DoorObject::IsLocked() const {
    for (auto& lock : _Locks)
        if (lock && lock->IsLocked()) return true;
    return false;
}

void DoorObject::Lock(const std::string& lockName) {
    for (auto& lock : _Locks)
        if (lock) lock->Lock(lockName);
}

// Knocking stops while the door is open; OnShut allows it again.
void DoorObject::OnOpen() {
    if (_KnockController) _KnockController->CanKnock = false;
}

void DoorObject::OnShut() {
    if (_KnockController) _KnockController->CanKnock = true;
}

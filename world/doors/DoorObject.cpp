/*
 * Links one door's parts to its controller: events from the handle, the passage area and the
 * padlocks are passed on as the door's own. The door never changes IsOpen itself; the controller
 * sets it and then calls OnOpen or OnShut, which switch knocking and the solid colliders to match.
 */
#include "world/doors/DoorObject.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"

CABIN_REGISTER_COMPONENT(DoorObject);

void DoorObject::Awake() {
    if (_DoorGrabbable) mGrabbed = _DoorGrabbable->OnDoorGrabbed.Add([this](DoorGrabbable&) { OnCheckToggleDoor.Invoke(*this); });
    if (_DoorAreaShut) mLeft = _DoorAreaShut->OnLeaveDoorArea.Add([this](DoorAreaShut&) { OnCheckShutDoor.Invoke(*this); });
    for (auto& lock : _Locks)
        if (lock) mUnlocked.push_back(lock->OnUnlock.Add([this] { OnAnyLockOpened.Invoke(); }));
    // A shut door blocks the way like a wall; an open one lets the player by.
    for (platform::Collider* c : gameObject().GetComponentsInChildren<platform::Collider>(true))
        if (!c->isTrigger() && &c->gameObject() != &gameObject()) mLeafColliders.emplace_back(c);
    // Applies the starting state, as OnOpen and OnShut run only on later changes.
    SetLeafSolid(!IsOpen);
}

void DoorObject::SetLeafSolid(bool solid) {
    for (auto& c : mLeafColliders)
        if (c) c->SetEnabled(solid);
}

bool DoorObject::IsLocked() const {
    // One closed padlock is enough to hold the door; a door without padlocks counts as unlocked.
    for (auto& lock : _Locks)
        if (lock && lock->IsLocked()) return true;
    return false;
}

void DoorObject::Lock(const std::string& lockName) {
    for (auto& lock : _Locks)
        if (lock) lock->Lock(lockName);
}

void DoorObject::OnOpen() {
    if (_KnockController) _KnockController->CanKnock = false;
    SetLeafSolid(false);
}

void DoorObject::OnShut() {
    if (_KnockController) _KnockController->CanKnock = true;
    SetLeafSolid(true);
}

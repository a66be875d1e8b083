// DoorObject: one animated door with its padlocks, handle, passage area and (for the front
// door) knocker. It passes its pieces' events up to the door controller, which decides.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "world/doors/DoorAreaShut.h"
#include "world/doors/DoorGrabbable.h"
#include "world/doors/KnockController.h"
#include "world/doors/LockObject.h"

class DoorObject : public platform::Behaviour {
public:
    platform::Ref<platform::Animator> _Animator;
    std::vector<platform::Ref<LockObject>> _Locks;
    platform::Ref<DoorGrabbable> _DoorGrabbable;
    platform::Ref<DoorAreaShut> _DoorAreaShut;
    // The leading :: is needed because the accessor KnockController() below hides the type of the
    // same name inside this class.
    platform::Ref<::KnockController> _KnockController;
    // Sent with each reported change and looked up by FindDoor on the other device, so it must
    // match on both. Among duplicates the first in the list is found.
    std::string _DoorId;
    bool _IsFrontDoor = false;

    // Set by DoorController before it calls OnOpen or OnShut. It is not among the Fields and
    // starts as shut.
    bool IsOpen = false;
    platform::Event<> OnAnyLockOpened;
    platform::Event<DoorObject&> OnCheckToggleDoor;
    platform::Event<DoorObject&> OnCheckShutDoor;

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("_Animator", _Animator);
        v("_Locks", _Locks);
        v("_DoorGrabbable", _DoorGrabbable);
        v("_DoorAreaShut", _DoorAreaShut);
        v("_KnockController", _KnockController);
        v("_DoorId", _DoorId);
        v("_IsFrontDoor", _IsFrontDoor);
    }

    void Awake() override;

    platform::Animator* Anim() const { return _Animator.get(); }
    ::KnockController* KnockController() const { return _KnockController.get(); }
    const std::string& DoorId() const { return _DoorId; }
    bool IsFrontDoor() const { return _IsFrontDoor; }
    bool IsLocked() const;

    void Lock(const std::string& lockName);
    void OnOpen();
    void OnShut();

private:
    void SetLeafSolid(bool solid);

    // The leaf's solid colliders: the animator keeps state only, so they follow the door here.
    std::vector<platform::Ref<platform::Collider>> mLeafColliders;
    // Subscriptions made in Awake. Their handlers capture this, so they must not outlive the door.
    platform::Subscription mGrabbed, mLeft;
    std::vector<platform::Subscription> mUnlocked;
};

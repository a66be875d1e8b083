// DoorGrabbable: a door's handle. While a hand is on it, a grip pressed this frame asks the door
// to open or shut.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/Animator.h"

class DoorGrabbable : public platform::Behaviour {
public:
    platform::Ref<platform::Animator> doorAnim;  // kept for the author; the door holds the animator
    platform::Event<DoorGrabbable&> OnDoorGrabbed;

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("doorAnim", doorAnim);
    }

    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    bool HandOnTriggerPoint() const { return mHandOnTriggerPoint; }

private:
    bool mHandOnTriggerPoint = false;
};

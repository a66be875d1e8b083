#include "world/doors/DoorGrabbable.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "util/Tags.h"
#include "vrui/VrHandControls.h"

CABIN_REGISTER_COMPONENT(DoorGrabbable);

void DoorGrabbable::Update() {
    if (!mHandOnTriggerPoint) return;
    // Both grips going down together is one grab: toggling twice would leave the door as it was.
    for (uint32_t button : VrHandControls::GrabButtons) {
        if (!VrHandControls::GetDown(button)) continue;
        OnDoorGrabbed.Invoke(*this);
        return;
    }
}

void DoorGrabbable::OnTriggerEnter(platform::Collider& other) {
    if (other.gameObject().CompareTag(Tags::VrHands)) mHandOnTriggerPoint = true;
}

void DoorGrabbable::OnTriggerExit(platform::Collider& other) {
    if (other.gameObject().CompareTag(Tags::VrHands)) mHandOnTriggerPoint = false;
}

/*
 * The trigger callbacks arm this part while a hand is inside, and Update turns the next grip into
 * a local request to the group, which decides between open and close.
 */
#include "world/ambience/OnGrabSetTrigger.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "util/Tags.h"
#include "vrui/VrHandControls.h"

CABIN_REGISTER_COMPONENT(OnGrabSetTrigger);

void OnGrabSetTrigger::Update() {
    if (!mHandOnTriggerPoint) return;
    for (uint32_t button : VrHandControls::GrabButtons) {
        if (!VrHandControls::GetDown(button)) continue;
        if (_TriggerGroup) _TriggerGroup->OnGrabTrigger(_TriggerName, false);
        // Disarms even when the group ignored the request during its cooldown; only a new
        // OnTriggerEnter arms it again.
        mHandOnTriggerPoint = false;
        return;
    }
}

void OnGrabSetTrigger::OnTriggerEnter(platform::Collider& other) {
    if (other.gameObject().CompareTag(Tags::VrHands)) mHandOnTriggerPoint = true;
}

void OnGrabSetTrigger::OnTriggerExit(platform::Collider& other) {
    if (other.gameObject().CompareTag(Tags::VrHands)) mHandOnTriggerPoint = false;
}

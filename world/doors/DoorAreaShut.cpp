/*
 * Raises OnLeaveDoorArea when the count falls back to zero: a body of two colliders goes 1, 2, 1,
 * 0 and reports once.
 */
#include "world/doors/DoorAreaShut.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "util/Tags.h"

CABIN_REGISTER_COMPONENT(DoorAreaShut);

void DoorAreaShut::OnTriggerEnter(platform::Collider& other) {
    if (other.gameObject().CompareTag(Tags::Player)) ++mEnteredColliders;
}

void DoorAreaShut::OnTriggerExit(platform::Collider& other) {
    if (!other.gameObject().CompareTag(Tags::Player)) return;
    // An unmatched exit raises no event. Left at -1, the count would reach only 0 on the next
    // entry and miss that departure.
    if (--mEnteredColliders < 0) {
        platform::Log::Error("How did you leave without coming in?");
        mEnteredColliders = 0;
        return;
    }
    if (mEnteredColliders == 0) OnLeaveDoorArea.Invoke(*this);
}

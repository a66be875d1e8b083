#include "world/ambience/OnGrabAnimate.h"

#include "platform/content/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

CABIN_REGISTER_COMPONENT(OnGrabAnimate);

void OnGrabAnimate::Update() { timer += platform::Time::deltaTime(); }

// The grabber moves what it holds in its Update; put the object back where it was taken.
void OnGrabAnimate::LateUpdate() {
    if (isGrabbed()) transform().SetPositionAndRotation(mHeldPosition, mHeldRotation);
}

void OnGrabAnimate::GrabBegin(platform::Grabber& hand, platform::Collider& grabPoint) {
    Grabbable::GrabBegin(hand, grabPoint);
    mHeldPosition = transform().position();
    mHeldRotation = transform().rotation();
    if (timer > Cooldown && !Triggers.empty()) {
        if (Animator) Animator->SetTrigger(Triggers[index]);
        index = (index + 1) % Triggers.size();
        timer = 0;
    }
}

void OnGrabAnimate::GrabEnd(const platform::Vec3&, const platform::Vec3&) {
    // Not thrown: the object keeps its place and its body's settings.
    Grabbable::GrabEnd(platform::Vec3(0), platform::Vec3(0));
}

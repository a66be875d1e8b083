// OnGrabAnimate: a grabbable that plays the next of its animator triggers each time it is
// gripped, at most once per cooldown. It stays where it is while held: the hand only works it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/vr/Grabbable.h"

class OnGrabAnimate : public platform::Grabbable {
public:
    platform::Ref<platform::Animator> Animator;
    std::vector<std::string> Triggers;
    float Cooldown = 3;

    template <class V>
    void Fields(V& v) {
        Grabbable::Fields(v);
        v("Animator", Animator);
        v("Triggers", Triggers);
        v("Cooldown", Cooldown);
    }

    void Update() override;
    void LateUpdate() override;
    void GrabBegin(platform::Grabber& hand, platform::Collider& grabPoint) override;
    void GrabEnd(const platform::Vec3& linearVelocity, const platform::Vec3& angularVelocity) override;

private:
    size_t index = 0;
    // Seconds since the last played trigger; starts past the cooldown so the first grip plays.
    float timer = 1e9f;
    platform::Vec3 mHeldPosition{0};
    platform::Quat mHeldRotation{1, 0, 0, 0};
};

// KnockController: the knocker on the front door's outside. A hand entering it while knocking is
// allowed tells both devices the player knocked, plays the knock and pulses the hand's controller.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/vr/VrTypes.h"

class KnockController : public platform::Behaviour {
public:
    std::string AudioId;
    bool CanKnock = false;

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("AudioId", AudioId);
    }

    void OnTriggerEnter(platform::Collider& other) override;

    static constexpr float mKnockDelay = 0.5f;   // real seconds between accepted knocks
    static constexpr float cKnockTime = 0.2f;    // length of the haptic pulse

private:
    platform::Routine Knock(platform::VrController controller);

    // Below zero, so a knock in the first half second of a run counts too.
    double mLastKnockTime = -mKnockDelay;
};

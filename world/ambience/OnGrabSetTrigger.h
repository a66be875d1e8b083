// OnGrabSetTrigger: a touch volume on one part of an animated group. A grip pressed while a
// hand is inside plays that part's open or close; the hand must leave and come back to act
// again.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "world/ambience/OnGrabTriggerGroup.h"

class OnGrabSetTrigger : public platform::Behaviour {
public:
    platform::Ref<OnGrabTriggerGroup> _TriggerGroup;
    std::string _TriggerName;

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("_TriggerGroup", _TriggerGroup);
        v("_TriggerName", _TriggerName);
    }

    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

private:
    bool mHandOnTriggerPoint = false;
};

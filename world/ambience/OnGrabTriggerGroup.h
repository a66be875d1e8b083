// OnGrabTriggerGroup: an animated group (a cupboard, a drawer) whose named parts open and close
// when the VR player touches them. A change made on one device is played on the other; requests
// during the cooldown are ignored.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Animator.h"

class OnGrabTriggerGroup : public platform::Behaviour {
public:
    platform::Ref<platform::Animator> Animator;
    float _Cooldown = 2;
    std::string _GroupId;
    static constexpr const char* cOpenPostfix = "Open";
    static constexpr const char* cClosePostfix = "Close";

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("Animator", Animator);
        v("_Cooldown", _Cooldown);
        v("_GroupId", _GroupId);
    }

    void Update() override;

    const std::string& GroupId() const { return _GroupId; }
    const std::string& ActiveTrigger() const { return mActiveTrigger; }
    void OnGrabTrigger(const std::string& triggerName, bool fromNetworkCall);

private:
    std::string mActiveTrigger;
    float timer = 0;  // below zero once the cooldown is over
};

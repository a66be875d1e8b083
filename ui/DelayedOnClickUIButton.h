// DelayedOnClickUIButton: a button whose click plays its press animation first and fires its
// events when the animation has (nearly) finished. Linked buttons ignore clicks while any
// button's animation is playing, so two tapped together fire only the first.
// The animator keeps parameters only, so the press animation's progress is its time since the
// trigger over _AnimationLength.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiEvent.h"

class DelayedOnClickUIButton : public platform::Behaviour {
public:
    static constexpr const char* PLAY_TRIGGER = "Trigger_PlayAnimation";

    platform::UiEvent _DelayedOnClickEvents;
    platform::Ref<platform::Animator> _AnimatiorReferance;
    platform::Ref<platform::Button> _ButtonReference;
    bool _IsLinked = false;
    float _AnimationLength = 0.3f;

    template <class V>
    void Fields(V& v) {
        v("_DelayedOnClickEvents", _DelayedOnClickEvents.calls);
        v("_AnimatiorReferance", _AnimatiorReferance);
        v("_ButtonReference", _ButtonReference);
        v("_IsLinked", _IsLinked);
        v("_AnimationLength", _AnimationLength);
    }

    void Awake() override;
    void OnEnable() override { ResetButton(); }
    void OnDisable() override;

    void ResetButton();
    void OnClick();
    // Whether a button of the device is playing its press animation.
    static bool LinkedButtonPlaying();

private:
    platform::Routine PlayThenInvoke();
    void Finish();

    platform::Subscription mClick;
    bool mPlaying = false;
};

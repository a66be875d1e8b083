/*
 * Moves a canvas group's alpha through a small state machine that Update advances once per call.
 * ShowGroup and HideGroup only pick the next state, and at most preset the alpha, so even an
 * instant switch lands on the next Update. A fade ends in In or Out, which sets the exact alpha
 * and then rests in None.
 */
#include "ui/FadeGroup.h"

#include "platform/content/Registry.h"
#include "platform/core/Time.h"

CABIN_REGISTER_COMPONENT(FadeGroup);

void FadeGroup::Awake() {
    if (!_group) _group = GetComponent<platform::CanvasGroup>();
    mCurrentState = InitialState;
}

void FadeGroup::Update() {
    if (!_group) return;
    // With FadeTime 2 and a frame of 0.02 s the step is 0.01, about 100 updates for a full fade; a
    // FadeTime of zero or less covers it in one.
    const float step = FadeTime > 0 ? platform::Time::deltaTime() / FadeTime : 1.0f;
    switch (mCurrentState) {
        case FadeState::In:
            _group->alpha = 1;
            mCurrentState = FadeState::None;
            break;
        case FadeState::Out:
            _group->alpha = 0;
            mCurrentState = FadeState::None;
            break;
        case FadeState::FadeIn:
            _group->alpha += step;
            // The alpha may overshoot 1 here; the In state sets it to exactly 1 on the next
            // update.
            if (_group->alpha >= 1) mCurrentState = FadeState::In;
            break;
        case FadeState::FadeOut:
            _group->alpha -= step;
            if (_group->alpha <= 0) mCurrentState = FadeState::Out;
            break;
        case FadeState::None: break;
    }
}

void FadeGroup::ShowGroup(bool forceHide, bool instant) {
    // Without forceHide the fade continues from the present alpha: from 0.5 it takes half of
    // FadeTime.
    if (forceHide && !instant && _group) _group->alpha = 0;
    mCurrentState = instant ? FadeState::In : FadeState::FadeIn;
}

void FadeGroup::HideGroup(bool forceShow, bool instant) {
    if (forceShow && !instant && _group) _group->alpha = 1;
    mCurrentState = instant ? FadeState::Out : FadeState::FadeOut;
}

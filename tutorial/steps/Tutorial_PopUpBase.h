// Tutorial_PopUpBase: a step that teaches one control on the VR view's how-to-play panel (a
// title, a text and two pictures), and shrinks the panel away before moving on.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "tutorial/ITutorialState.h"

class Tutorial_PopUpBase : public platform::Behaviour, public ITutorialState {
public:
    std::string _TitleText;
    std::string _BodyText;
    std::string _CompanionImage_Left;
    std::string _CompanionImage_Right;
    float mScaleDelay = 0.5f;

    template <class V>
    void Fields(V& v) {
        v("_TitleText", _TitleText);
        v("_BodyText", _BodyText);
        v("_CompanionImage_Left", _CompanionImage_Left);
        v("_CompanionImage_Right", _CompanionImage_Right);
    }

    void OnUpdate() override {}
    void OnEnter() override;
    void OnExit(TutorialState) override {}
    TutorialState GetState() const override { return TutorialState::None; }

    // Shrinks the panel away, then calls `onScaleComplete` once the shrink has had its time.
    void ScaleOut(std::function<void()> onScaleComplete);
    // Scale out, then go to `next`.
    void ScaleOutTo(TutorialState next);

private:
    platform::Routine AfterScale(std::function<void()> onScaleComplete);
};

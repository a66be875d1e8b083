// Tutorial_HintBase: a step shown during the real game as a message line on the VR view's
// game-loop screen.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "tutorial/ITutorialState.h"

class IActor_GameLoopScreen;

class Tutorial_HintBase : public platform::Behaviour, public ITutorialState {
public:
    std::string _BodyText;
    bool _ShowMessageOnEnter = true;

    template <class V>
    void Fields(V& v) {
        v("_BodyText", _BodyText);
        v("_ShowMessageOnEnter", _ShowMessageOnEnter);
    }

    void OnUpdate() override {}
    void OnEnter() override;
    void OnExit(TutorialState nextState) override;
    TutorialState GetState() const override { return TutorialState::None; }

protected:
    IActor_GameLoopScreen* mGameLoopScreen = nullptr;  // owned by the VR view, which outlives the steps
};

// Game_SkipTutorial: asks a returning VR player whether to replay the tutorial.
#pragma once

#include "platform/core/Component.h"
#include "tutorial/ITutorialState.h"

class Game_SkipTutorial : public platform::Behaviour, public ITutorialState {
public:
    void OnUpdate() override {}
    void OnEnter() override;
    void OnExit(TutorialState nextState) override;
    TutorialState GetState() const override { return TutorialState::Game_SkipTutorial; }
};

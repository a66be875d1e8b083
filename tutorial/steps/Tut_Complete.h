// Tut_Complete: the end of the tutorial.
#pragma once

#include "platform/core/Component.h"
#include "tutorial/ITutorialState.h"

// Last step: all its work happens on entry, and it asks for no further step.
class Tut_Complete : public platform::Behaviour, public ITutorialState {
public:
    void OnUpdate() override {}
    void OnEnter() override;
    void OnExit(TutorialState) override {}
    TutorialState GetState() const override { return TutorialState::Tut_Complete; }
};

// The contract of a tutorial step: a component under the tutorial state machine.
#pragma once

#include "tutorial/TutorialState.h"

class ITutorialState {
public:
    virtual ~ITutorialState() = default;
    virtual void OnUpdate() = 0;
    virtual void OnEnter() = 0;
    virtual void OnExit(TutorialState nextState) = 0;
    virtual TutorialState GetState() const = 0;
};

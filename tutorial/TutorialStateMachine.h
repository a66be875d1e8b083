// TutorialStateMachine: the tutorial's own small state machine over its child step components.
#pragma once

#include <map>

#include "platform/core/Component.h"
#include "tutorial/ITutorialState.h"

class TutorialStateMachine : public platform::Behaviour {
public:
    void InitialiseGameStates();
    void ChangeState(TutorialState newState);
    // Back to None without calling the current step's exit.
    void ResetState() { mCurrentState = TutorialState::None; }

    TutorialState CurrentState() const { return mCurrentState; }
    TutorialState PreviousState() const { return mPreviousState; }
    ITutorialState* GetStep(TutorialState state) const;

    void Update() override;

private:
    std::map<TutorialState, platform::Ref<ITutorialState>> mStates;
    TutorialState mCurrentState = TutorialState::None;
    TutorialState mPreviousState = TutorialState::None;
};

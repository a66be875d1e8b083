/*
 * Runs one tutorial step at a time, looked up by id among the step components found under this
 * object. InitialiseGameStates has to fill the map before ChangeState can enter anything. After
 * that, steps drive the machine themselves by asking for the next id, and Update forwards each
 * frame to the current step.
 */
#include "tutorial/TutorialStateMachine.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

CABIN_REGISTER_COMPONENT(TutorialStateMachine);

void TutorialStateMachine::InitialiseGameStates() {
    mCurrentState = TutorialState::None;
    mPreviousState = TutorialState::None;
    mStates.clear();
    for (ITutorialState* step : gameObject().GetComponentsInChildren<ITutorialState>(false)) {
        const TutorialState id = step->GetState();
        // The first step found keeps the id.
        if (mStates.count(id)) {
            platform::Log::Error("TUTORIAL STATE MACHINE -- Duplicate state " + platform::EnumName(id) + " ignored");
            continue;
        }
        mStates[id] = platform::Ref<ITutorialState>(step);
    }
}

ITutorialState* TutorialStateMachine::GetStep(TutorialState state) const {
    auto it = mStates.find(state);
    return it == mStates.end() ? nullptr : it->second.get();
}

void TutorialStateMachine::ChangeState(TutorialState newState) {
    if (newState == mCurrentState) return;
    platform::Log::Info("TUTORIAL STATE MACHINE -- Changing state to: " + platform::EnumName(newState));
    const TutorialState previous = mCurrentState;
    mPreviousState = previous;
    // Both fields are set before OnExit, so an exit may itself call ChangeState. Going from A to
    // B, if A's exit asks for C, the nested call enters C; back here the current state is C, not
    // B, and B is not entered.
    mCurrentState = newState;
    if (previous != TutorialState::None) {
        if (ITutorialState* leaving = GetStep(previous)) leaving->OnExit(newState);
    }
    if (mCurrentState != newState) return;  // the exit moved on already
    if (ITutorialState* entering = GetStep(newState)) {
        entering->OnEnter();
    } else {
        platform::Log::Error("TUTORIAL STATE MACHINE -- Missing state " + platform::EnumName(newState) +
                             " in state dictionary!");
    }
}

void TutorialStateMachine::Update() {
    if (mCurrentState == TutorialState::None) return;
    if (ITutorialState* step = GetStep(mCurrentState)) step->OnUpdate();
}

/*
 * Runs the device's game flow by handing control to one state object at a time.
 * InitialiseGameStates must come first, since it fills the map from the chosen role's parent;
 * ChangeState then moves between entries, and Update forwards to the current one. A state without
 * an entry still becomes current, with an error logged and nothing to update.
 */
#include "common/StateMachine.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

CABIN_REGISTER_COMPONENT(StateMachine);

using platform::EnumName;

void StateMachine::InitialiseGameStates(VRPlayerType playerType) {
    // Starts over without calling OnExit or raising OnStateChanged.
    mCurrentState = GameState::None;
    mPreviousState = GameState::None;
    mStates.clear();

    platform::GameObject* taken = nullptr;
    if (playerType == VRPlayerType::Director) {
        taken = _DirectorStatesParent.get();
        if (_ActorStatesParent) _ActorStatesParent->SetActive(false);
    } else {
        taken = _ActorStatesParent.get();
        if (_DirectorStatesParent) _DirectorStatesParent->SetActive(false);
    }
    if (!taken) {
        platform::Log::Error("GAME STATE MACHINE -- No states parent set for " + EnumName(playerType));
        return;
    }
    for (IGameState* state : taken->GetComponentsInChildren<IGameState>(false)) {
        const GameState value = state->GetGameState();
        if (mStates.count(value)) {
            platform::Log::Error("GAME STATE MACHINE -- Duplicate state " + EnumName(value) + " ignored");
            continue;
        }
        mStates[value] = platform::Ref<IGameState>(state);
    }
}

IGameState* StateMachine::GetStateObject(GameState state) const {
    auto it = mStates.find(state);
    return it == mStates.end() ? nullptr : it->second.get();
}

void StateMachine::ChangeState(GameState newState) {
    if (newState == mCurrentState) return;
    platform::Log::Info("GAME STATE MACHINE -- Changing state to: " + EnumName(newState));
    const GameState old = mCurrentState;
    // Both fields move before OnExit runs, so a nested ChangeState there compares against the new
    // state, not the one being left.
    mPreviousState = old;
    mCurrentState = newState;
    if (old != GameState::None) {
        if (IGameState* leaving = GetStateObject(old)) leaving->OnExit(newState);
    }
    // Listeners hear of the change before the new state runs, so a nested change inside
    // OnEnter is reported after this one.
    OnStateChanged.Invoke(old, newState);
    // A listener can move on too: if going from GameLoop to EndGame sets off a change to Restart,
    // that nested call has already handled Restart, and EndGame must not be entered after it.
    if (mCurrentState != newState) return;  // an OnExit moved on already
    if (IGameState* entering = GetStateObject(newState)) {
        entering->OnEnter();
    } else {
        platform::Log::Error("Vorn State Machine -- Missing state " + EnumName(newState) + " in state dictionary!");
    }
}

void StateMachine::Update() {
    if (mCurrentState == GameState::None) return;
    if (IGameState* current = GetStateObject(mCurrentState)) current->OnUpdate();
}

bool StateMachine::IsFirstDirectorPlay() const {
    // A missing key reads as 1, so a device that has stored nothing counts as a first play.
    return platform::Settings::Current().GetInt(FIRST_PLAY_DIRECTOR_KEY, 1) == 1;
}

void StateMachine::SetIsFirstDirectorPlay(bool value) {
    platform::Settings::Current().SetInt(FIRST_PLAY_DIRECTOR_KEY, value ? 1 : 0);
}

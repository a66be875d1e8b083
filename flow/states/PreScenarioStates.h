// PreScenario on both devices: the VR player waits outside the cabin with the knock note shown;
// the Director's device syncs the state to the VR device and waits for the knock.
#pragma once

#include "common/IGameState.h"
#include "flow/states/TriggerDisplayBase.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Director_PreScenario : public Director_TriggerDisplayBase {
public:
    GameState GetGameState() const override { return GameState::PreScenario; }
    void OnEnter() override;
    void OnExit(GameState nextState) override;

private:
    platform::Routine ShowKnockNoteWhenPaperExists();
    void OpenDoor();
    platform::Subscription mKnocked;
};

class Actor_PreScenario : public platform::Behaviour, public IGameState {
public:
    GameState GetGameState() const override { return GameState::PreScenario; }
    void OnEnter() override;
    void OnExit(GameState) override {}
    void OnUpdate() override {}
};

// ChooseScenario on both devices: the VR player is told to go into the cabin; the Director picks
// one of the trigger map's scenarios on the console, which starts the game loop.
#pragma once

#include "common/IGameState.h"
#include "flow/states/TriggerDisplayBase.h"
#include "platform/core/Component.h"

class Director_ChooseScenario : public Director_TriggerDisplayBase {
public:
    GameState GetGameState() const override { return GameState::ChooseScenario; }
    void OnEnter() override;
    void SelectTrigger(const std::string& triggerId) override;
};

class Actor_ChooseScenario : public platform::Behaviour, public IGameState {
public:
    GameState GetGameState() const override { return GameState::ChooseScenario; }
    void OnEnter() override;
    void OnExit(GameState) override;
    void OnUpdate() override {}
};

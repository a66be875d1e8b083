// GameLoop on both devices: the front door opens and the VR player hunts three keys while the
// Director fires scares. Each found key (counted in the replicated actor state) brings the next
// key on the VR device and the next act of triggers on the Director's; after the third key the
// exit opens.
#pragma once

#include "common/IGameState.h"
#include "flow/states/TriggerDisplayBase.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Director_GameLoop : public Director_TriggerDisplayBase {
public:
    GameState GetGameState() const override { return GameState::GameLoop; }
    void OnEnter() override;
    void OnExit(GameState nextState) override;
    void SelectTrigger(const std::string& triggerId) override;

private:
    void OnKeysChanged(int keysFound);
    platform::Subscription mKeysChanged;
};

class Actor_GameLoop : public platform::Behaviour, public IGameState {
public:
    GameState GetGameState() const override { return GameState::GameLoop; }
    void OnEnter() override;
    void OnExit(GameState) override;
    void OnUpdate() override {}

private:
    void OnKeysChanged(int keysFound);
    platform::Subscription mKeysChanged;
};

// EndGame on both devices: the scenario is over. Each device shows its win or lose screen by the
// stored end state; the Director's continue button starts the restart.
#pragma once

#include "common/IGameState.h"
#include "net/NetworkController.h"
#include "platform/core/Component.h"

class Director_End : public platform::Behaviour, public IGameState {
public:
    platform::Ref<NetworkController> _NetworkController;

    template <class V>
    void Fields(V& v) {
        v("_NetworkController", _NetworkController);
    }

    GameState GetGameState() const override { return GameState::EndGame; }
    void OnEnter() override;
    void OnExit(GameState nextState) override;
    void OnUpdate() override {}

private:
    void Continue();
};

class Actor_End : public platform::Behaviour, public IGameState {
public:
    GameState GetGameState() const override { return GameState::EndGame; }
    void OnEnter() override;
    void OnExit(GameState nextState) override;
    void OnUpdate() override {}

private:
    void ShowEndScreen();

    int mVisit = 0;  // counts the exits, so a callback of an earlier visit knows it is stale
};

// Restart on both devices: per-scenario data is reset and the cabin reloaded. The VR device
// reports its cabin unloaded and loaded again through the environment switch; the Director goes
// back to PreScenario once that new load is reported.
#pragma once

#include "common/IGameState.h"
#include "net/NetworkController.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Director_Restart : public platform::Behaviour, public IGameState {
public:
    platform::Ref<NetworkController> _NetworkController;
    static constexpr float cSettleSeconds = 0.25f;

    template <class V>
    void Fields(V& v) {
        v("_NetworkController", _NetworkController);
    }

    GameState GetGameState() const override { return GameState::Restart; }
    void OnEnter() override;
    void OnExit(GameState nextState) override;
    void OnUpdate() override {}

private:
    platform::Routine SyncStateWhenConnected();
    platform::Routine WaitForActorLoaded();
    platform::RoutineId mWaitForActor = 0;  // 0: not waiting
};

class Actor_Restart : public platform::Behaviour, public IGameState {
public:
    static constexpr float cEquipDelaySeconds = 0.25f;

    GameState GetGameState() const override { return GameState::Restart; }
    void OnEnter() override;
    void OnExit(GameState) override {}
    void OnUpdate() override {}

private:
    void OnCabinLoaded();
    platform::Routine EquipTorchThenMap();
    platform::Subscription mLoaded;
};

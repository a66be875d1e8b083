// PreScenario on both devices: the VR player waits outside the cabin with the knock note shown;
// the Director's device syncs the state to the VR device and waits for the knock.
#pragma once

#include "flow/IGameState.h"
#include "net/NetworkController.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

// The Director's states that show triggers share this: the state is sent to the VR device as
// soon as the local networked object exists, and the game-loop console is shown.
class Director_TriggerDisplayBase : public platform::Behaviour, public IGameState {
public:
    platform::Ref<NetworkController> _NetworkController;

    template <class V>
    void Fields(V& v) {
        v("_NetworkController", _NetworkController);
    }

    GameState GetGameState() const override { return GameState::None; }
    void OnEnter() override;
    void OnExit(GameState) override {}
    void OnUpdate() override {}

protected:
    platform::Routine SyncStateWhenConnected(GameState state);
    platform::Routine RecalibrateAvatarWhenPositioned();
};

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

// The VR device's lobby states: the safety warning, connecting to the room service, and the
// room the Director joins by the name on the paper.
#pragma once

#include <string>

#include "common/IGameState.h"
#include "net/NetworkController.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/FieldChecks.h"

class ActorView;

// The VR view, opened when the VR UI manager has none.
ActorView* ActorViewOpened();

class Actor_Warning : public platform::Behaviour, public IGameState {
public:
    void OnUpdate() override {}
    void OnEnter() override;
    void OnExit(GameState) override { mHasShownWarningThisGame = true; }
    GameState GetGameState() const override { return GameState::Warning; }

private:
    void Continue();
    bool mHasShownWarningThisGame = false;
    platform::Subscription mEnvironmentLoaded;
};

class Actor_ConnectToServer : public platform::Behaviour, public IGameState {
public:
    float _ReconnectDelay = 2;
    platform::Ref<NetworkController> _NetworkController;

    template <class V>
    void Fields(V& v) {
        v("_ReconnectDelay", _ReconnectDelay, platform::InRange(0.1f, 600.0f));
        v("_NetworkController", _NetworkController);
    }

    void OnUpdate() override {}
    void OnEnter() override;
    void OnExit(GameState) override;
    GameState GetGameState() const override { return GameState::ConnectToServer; }

private:
    void OnConnect();
    void OnDisconnectBeforeJoining(NetworkController::DisconnectReason reason);
    platform::Routine ReconnectAfterDelay(float seconds);
    bool mWasDisconnected = false;
    platform::RoutineId mRetry = 0;
};

class Actor_JoinRoom : public platform::Behaviour, public IGameState {
public:
    static constexpr float cPaperWaitLimit = 30.0f;
    static constexpr float cFirstCreateRetry = 2.0f;
    static constexpr float cLongestCreateRetry = 30.0f;
    platform::Ref<NetworkController> _NetworkController;

    template <class V>
    void Fields(V& v) {
        v("_NetworkController", _NetworkController);
    }

    void OnUpdate() override {}
    void OnEnter() override;
    void OnExit(GameState nextState) override;
    GameState GetGameState() const override { return GameState::JoinRoom; }

    void OnReadyForDirector(const std::string& roomId);

private:
    platform::Routine WriteNameOnPaper(std::string roomId);
    void ResetOnDisconnect(NetworkController::DisconnectReason reason);
    // Connected but the room could not be made: say so and try again later, waiting longer each time.
    void CreateFailed();
    platform::Routine CreateAgainAfter(float seconds);
    void HideCreateFailure();
    platform::Subscription mCreateRoom;
    bool mFailureShown = false;
    int mCreateFailures = 0;
    platform::RoutineId mCreateRetry = 0;
};

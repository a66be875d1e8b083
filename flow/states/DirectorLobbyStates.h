// The Director's lobby states: the safety warning, the how-to-play pages and the join-room
// screen, up to a shared room with the VR device.
#pragma once

#include <string>

#include "common/IGameState.h"
#include "net/NetworkController.h"
#include "platform/core/Component.h"

class IJoinRoomScreen;
class DirectorView;

// Shared by the Director's states: the Director view, opened on first use.
DirectorView* DirectorViewOpened();

class Director_Warning : public platform::Behaviour, public IGameState {
public:
    void OnUpdate() override {}
    void OnEnter() override;
    void OnExit(GameState) override {}
    GameState GetGameState() const override { return GameState::Warning; }

private:
    void Continue();
    bool mHasSeenWarningThisGame = false;
};

class Director_HowToPlay : public platform::Behaviour, public IGameState {
public:
    void OnUpdate() override {}
    void OnEnter() override;
    void OnExit(GameState) override {}
    GameState GetGameState() const override { return GameState::HowToPlay; }
};

class Director_JoinRoom : public platform::Behaviour, public IGameState {
public:
    platform::Ref<NetworkController> _NetworkController;

    template <class V>
    void Fields(V& v) {
        v("_NetworkController", _NetworkController);
    }

    void OnUpdate() override {}
    void OnEnter() override;
    void OnExit(GameState nextState) override;
    GameState GetGameState() const override { return GameState::JoinRoom; }

    // Screen handlers.
    void OnJoinRoom(const std::string& roomName);
    void DisplayTutorial();
    void OnJoinedRoom();
    void OnJoinFailed();

private:
    void Join(const std::string& roomName);
    void OnUnableToConnect(NetworkController::DisconnectReason reason);
    void ResetOnDisconnect(NetworkController::DisconnectReason reason);

    platform::Ref<IJoinRoomScreen> mScreen;  // the view may be rebuilt while the state waits
    bool mServerLost = false;  // the last drop was the room service's, not the Actor leaving
};

// The join-room screen's contract, filled in by the Director's lobby states.
#pragma once

#include <functional>
#include <string>

#include "director/JoinRoomMessageType.h"

// Lets lobby code drive the room-entry screen without knowing its class: the setters hand in
// callbacks for what the user does, and the other calls push feedback, the server name and the
// join button's state back.
class IJoinRoomScreen {
public:
    virtual ~IJoinRoomScreen() = default;
    virtual void SetUpOnClickJoinEvent(std::function<void(const std::string& roomName)> callback) = 0;
    virtual void SetUpHowToPlayEvent(std::function<void()> callback) = 0;
    virtual void SetUpChangeServerEvent(std::function<void(const std::string& server)> callback) = 0;
    virtual void ShowPlayerFeedback(JoinRoomMessageType type) = 0;
    virtual void ShowCurrentServer(const std::string& serverName) = 0;
    virtual void DisableJoinButton() = 0;
    virtual void EnableJoinButton() = 0;
};

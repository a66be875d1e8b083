// QuickStartLobbyController: issues the create-room request to the room service.
#pragma once

#include <string>

#include "platform/core/Component.h"

class QuickStartLobbyController : public platform::Behaviour {
public:
    // Asks for a visible, open room of that name and size; false when the service refused to
    // take the request.
    bool CreateRoom(const std::string& roomName, int roomSize);
};

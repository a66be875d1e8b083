/*
 * Forwards a create-room request to the current room client and returns whether the client took
 * it; without a client the answer is false.
 */
#include "net/QuickStartLobbyController.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/net/NetService.h"

CABIN_REGISTER_COMPONENT(QuickStartLobbyController);

bool QuickStartLobbyController::CreateRoom(const std::string& roomName, int roomSize) {
    platform::Log::Info("Creating Room");
    platform::net::IRoomClient* client = platform::net::NetService::Current();
    const bool sent = client && client->CreateRoom(roomName, roomSize);
    platform::Log::Info("New room: " + roomName);
    return sent;
}

// Plain values shared by every room-service implementation: players, rooms, networked objects,
// the codes of refused requests and the client's connection state.
#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform::net {

// A player in a room. Actor numbers are given by the room, from 1, in order of arrival.
struct Player {
    int actorNumber = 0;
    std::string nickName;
};

struct RoomInfo {
    std::string name;
    int maxPlayers = 0;
    int masterActor = 0;          // the player that created the room, then the oldest left
    std::vector<Player> players;  // in order of arrival, the local player included
};

// A networked object: made by one player through the service, copied on every other device.
// View ids are owner * cViewIdsPerActor + n, so the owner can be read from the id.
struct NetObjectInfo {
    int viewId = 0;
    int ownerActor = 0;
    std::string prefabName;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

constexpr int cViewIdsPerActor = 1000;

// Why a create or join was refused (the code travels on the wire).
enum class RoomError : int {
    None = 0,
    NotReady = 1,          // not connected, or already in (or entering) a room
    RoomFull = 2,
    RoomDoesNotExist = 3,
    RoomAlreadyExists = 4,
    InvalidArguments = 5,  // empty or over-long name, player limit out of range
    TooManyAttempts = 6,   // the failed-join budget is spent; try again later
    ServiceBusy = 7,       // the directory shared by the region's servers is away; try again
};

enum class ClientState {
    Disconnected,
    Connecting,         // Connect() issued, waiting for the service
    ConnectedToMaster,  // connected to a region, not in a room
    Joining,            // create or join issued
    InRoom,
    Leaving,
    Disconnecting,      // Disconnect() issued, the callback is still due
};

// The service's region codes, the default region list of the hub and the server.
const std::vector<std::string>& DefaultRegions();

}  // namespace platform::net

// What a service tells a client, in one shape for every implementation. RoomClientBase turns
// these into state changes and callbacks.
#pragma once

#include <string>

#include "platform/net/DisconnectCause.h"
#include "platform/net/RoomTypes.h"
#include "platform/net/RpcValue.h"

namespace platform::net {

struct RoomEvent {
    enum class Kind {
        Connected,      // text: region
        JoinedRoom,     // room, actor: the local actor number
        JoinFailed,     // code, text
        CreateFailed,   // code, text
        LeftRoom,
        Disconnected,   // cause
        PlayerJoined,   // player
        PlayerLeft,     // player.actorNumber
        MasterChanged,  // actor
        Instantiated,   // object
        Rpc,            // call
    };
    Kind kind = Kind::Connected;
    int code = 0;
    int actor = 0;
    DisconnectCause cause = DisconnectCause::None;
    std::string text;
    RoomInfo room;
    Player player;
    NetObjectInfo object;
    RpcCall call;
};

}  // namespace platform::net

/*
 * Identifies the feedback lines that the join-room screen can show and registers a text name for
 * each.
 */
#pragma once

#include "platform/core/EnumNames.h"

// A new enumerator also needs its own entry in the name list below, which is kept by hand.
enum class JoinRoomMessageType {
    EnterCode = 0,
    ActorDisconnected = 1,
    InvalidRoomCode = 2,
    DirectorCouldNotConnect = 3,
    TryingToConnect = 4,
    ServerLost = 5,  // the connection to the room service dropped, not the Actor
};

CABIN_ENUM_NAMES(JoinRoomMessageType, {JoinRoomMessageType::EnterCode, "EnterCode"},
                 {JoinRoomMessageType::ActorDisconnected, "ActorDisconnected"},
                 {JoinRoomMessageType::InvalidRoomCode, "InvalidRoomCode"},
                 {JoinRoomMessageType::DirectorCouldNotConnect, "DirectorCouldNotConnect"},
                 {JoinRoomMessageType::TryingToConnect, "TryingToConnect"},
                 {JoinRoomMessageType::ServerLost, "ServerLost"});

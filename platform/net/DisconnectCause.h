// Why a connection to the room service ended.
#pragma once

namespace platform::net {

enum class DisconnectCause {
    None = 0,
    ClientDisconnect,   // the program called Disconnect()
    ServerDisconnect,   // the service closed the connection (shut down, dropped us)
    ServerTimeout,      // the service stopped hearing from this client
    ClientTimeout,      // this client stopped hearing from the service
    ConnectFailed,      // the service could not be reached or refused the connection
    InvalidRegion,      // the asked-for region is not one the service has
    ProtocolViolation,  // the service dropped us for malformed traffic or a version mismatch
};

const char* DisconnectCauseName(DisconnectCause cause);

}  // namespace platform::net

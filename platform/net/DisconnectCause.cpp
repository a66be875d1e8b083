/*
 * Gives each disconnect cause its enumerator's name as a string constant, which callers need not
 * free.
 */
#include "platform/net/DisconnectCause.h"

namespace platform::net {

const char* DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None: return "None";
        case DisconnectCause::ClientDisconnect: return "ClientDisconnect";
        case DisconnectCause::ServerDisconnect: return "ServerDisconnect";
        case DisconnectCause::ServerTimeout: return "ServerTimeout";
        case DisconnectCause::ClientTimeout: return "ClientTimeout";
        case DisconnectCause::ConnectFailed: return "ConnectFailed";
        case DisconnectCause::InvalidRegion: return "InvalidRegion";
        case DisconnectCause::ProtocolViolation: return "ProtocolViolation";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new one is left out.
    return "Unknown";
}

}  // namespace platform::net

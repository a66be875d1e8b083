// Caps on everything a peer can send. The same caps apply in the in-process hub, so a call the
// hub accepts is one the room server accepts too.
#pragma once

#include <cstddef>
#include <string>

#include "platform/net/RpcValue.h"

namespace platform::net {

struct WireLimits {
    size_t maxStringBytes = 256;   // a string parameter
    size_t maxNameBytes = 64;      // room, region, nick, method and prefab names
    size_t maxArrayCount = 64;     // a vector array parameter
    size_t maxParams = 16;         // parameters of one call
    size_t maxMessageBytes = 4096; // one encoded message
    size_t maxPacketBytes = 64 * 1024;
};

// Empty when the call may be sent; otherwise what is wrong with it. nonFinite is set when the
// fault is a vector component that is NaN or infinite.
std::string CheckRpc(const WireLimits& limits, std::string_view method, const RpcParams& params,
                     bool* nonFinite = nullptr);

bool IsFinite(const glm::vec3& v);

// Room names, regions and nicknames end up on screens and in logs: printable ASCII and
// well-formed UTF-8 above it, no control characters (NUL, ESC, DEL, C1), no direction overrides
// or line separators, and no stray bytes.
bool IsPrintableName(std::string_view name);

// Text from outside as it may be printed: what IsPrintableName refuses, and the backslash, are
// written as \xNN or \uNNNN escapes, so a terminal or log shows it and is not steered by it.
std::string Escaped(std::string_view text);

}  // namespace platform::net

// Remote-call values: the parameter types a remote call can carry, in order. Enumerations travel
// as their int32 numbers; the receiver converts them back.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

namespace platform::net {

using RpcValue = std::variant<int32_t, bool, std::string, glm::vec3, std::vector<glm::vec3>>;
using RpcParams = std::vector<RpcValue>;

// Others: every other player in the room. All: the others, and the sender's own receiver runs
// at once inside the sending call.
enum class RpcTarget : uint8_t { Others = 0, All = 1 };

// Reliable: every call arrives, in order. Latest: a state update sent every frame where only the
// newest value matters; it may be lost (the next one replaces it), but never arrives ahead of a
// reliable call the same sender issued before it, nor behind a newer one.
enum class RpcDelivery : uint8_t { Reliable = 0, Latest = 1 };

// One received (or locally run) call, as handed to the receiving networked object.
struct RpcCall {
    int senderActor = 0;  // stamped by the service, never taken from the sender's word
    int viewId = 0;
    std::string method;
    RpcParams params;
};

}  // namespace platform::net

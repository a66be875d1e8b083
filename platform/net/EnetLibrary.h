// Reference-counted enet_initialize / enet_deinitialize for the servers and clients of a process.
#pragma once

#include <cstddef>
#include <cstdint>

struct _ENetPeer;

namespace platform::net {

class EnetLibrary {
public:
    static bool Acquire();
    static void Release();
};

// Queues a copy of data on the peer's channel. ENet keeps a packet it could not queue: this frees
// it and returns false, for the caller to count.
bool SendPacket(_ENetPeer* peer, uint8_t channel, const uint8_t* data, size_t size, bool reliable);

}  // namespace platform::net

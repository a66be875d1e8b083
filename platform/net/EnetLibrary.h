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

// Counts afresh the bytes received from the peer and not yet handed over (ENet's
// totalWaitingData), and returns them. ENet (1.3.17) adds every packet it queues to that count
// but does not take back the unreliable ones it drops unread, once a reliable packet that came
// late has made them stale. On a link with loss and a round trip longer than the gap between
// reliable packets, the count creeps up to the host's maximumWaitingData, and from then on the
// peer refuses every packet, the missing reliable one too: it acknowledges nothing and the other
// end times out, tens of seconds into a game. Call it now and then for each peer.
size_t RecountWaitingData(_ENetPeer* peer);

}  // namespace platform::net

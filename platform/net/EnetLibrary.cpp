/*
 * Counts the users of the ENet library under a mutex, so that the first Acquire initialises it and
 * the last Release shuts it down. Two helpers work on single peers: one sends a packet, the other
 * corrects the count of received bytes still waiting.
 */
#include "platform/net/EnetLibrary.h"

#include <enet/enet.h>

#include <mutex>

#include "platform/core/Log.h"

namespace platform::net {

namespace {
std::mutex sMutex;
int sUsers = 0;
}  // namespace

bool EnetLibrary::Acquire() {
    std::lock_guard lock(sMutex);
    // A failed start leaves the count at 0, so the next Acquire tries again; a failed Acquire must
    // not be paired with a Release.
    if (sUsers == 0 && enet_initialize() != 0) {
        Log::Error("NETWORK: the ENet library could not be initialised");
        return false;
    }
    ++sUsers;
    return true;
}

void EnetLibrary::Release() {
    std::lock_guard lock(sMutex);
    if (sUsers > 0 && --sUsers == 0) enet_deinitialize();
}

bool SendPacket(ENetPeer* peer, uint8_t channel, const uint8_t* data, size_t size, bool reliable) {
    ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return false;
    if (enet_peer_send(peer, channel, packet) == 0) return true;
    enet_packet_destroy(packet);
    return false;
}

size_t RecountWaitingData(ENetPeer* peer) {
    if (peer->totalWaitingData == 0) return 0;
    size_t bytes = 0;
    auto add = [&bytes](ENetList& queue) {
        for (ENetListIterator it = enet_list_begin(&queue); it != enet_list_end(&queue); it = enet_list_next(it)) {
            // The list node is the first member of ENetIncomingCommand, so the iterator's address
            // is also the command's.
            const auto* command = reinterpret_cast<const ENetIncomingCommand*>(it);
            if (command->packet) bytes += command->packet->dataLength;
        }
    };
    for (size_t c = 0; peer->channels && c < peer->channelCount; ++c) {
        add(peer->channels[c].incomingReliableCommands);
        add(peer->channels[c].incomingUnreliableCommands);
    }
    add(peer->dispatchedCommands);
    peer->totalWaitingData = bytes;
    return bytes;
}

}  // namespace platform::net

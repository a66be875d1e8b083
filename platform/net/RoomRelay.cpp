// RoomServer's relay: the call budgets per sender, the relay of a call to the rest of its room,
// and the queued output handed to ENet in chunks a peer can take, flushed per host, with the
// counters published once per pass.
#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/net/DatagramBatch.h"
#include "platform/net/EnetLibrary.h"
#include "platform/net/Protocol.h"
#include "platform/net/RoomServerParts.h"
#include "platform/net/WireReader.h"

namespace platform::net {

using protocol::WireDisconnect;
using rooms::cWarnCalls;

bool RoomServer::SpendCallBudget(Session& session, size_t bytes) {
    if (session.calls.Take(mNow, mSettings.callsPerSecond, mSettings.callBurst) &&
        session.callBytes.Take(mNow, mSettings.callBytesPerSecond, mSettings.callByteBurst, static_cast<double>(bytes)))
        return true;
    ++mStats.callsThrottled;
    // Every refused call spends the debt budget, which refills at the call rate: a sender a
    // little over is only throttled, one at several times the rate is gone within a second.
    if (!session.callDebt.Take(mNow, mSettings.callsPerSecond, mSettings.callBurst)) {
        ++mStats.peersDroppedForAbuse;
        Kick(session, static_cast<uint32_t>(WireDisconnect::Flooding), "sending calls too fast");
        return false;
    }
    WarnAddress(Address(session.addressHost), cWarnCalls,
                "Rooms: throttling calls from " + session.address + ": over " +
                    std::to_string(static_cast<int>(mSettings.callsPerSecond)) + " calls or " +
                    std::to_string(static_cast<int>(mSettings.callBytesPerSecond / 1024)) + " KiB per second");
    return false;
}

bool RoomServer::OnRpc(Session& session, const uint8_t* data, size_t size) {
    if (!SpendCallBudget(session, size)) return true;
    WireReader r(data, size);
    RpcDelivery delivery;
    if (!protocol::DeliveryFromWire(r.U8(), delivery)) return false;
    uint8_t target = r.U8();
    size_t fromView = r.Position();
    int viewId = r.I32();
    std::string_view method = r.Str(mSettings.limits.maxNameBytes);
    uint8_t count = r.U8();
    if (!r.Ok() || target > static_cast<uint8_t>(RpcTarget::All) || method.empty() || count > mSettings.limits.maxParams)
        return false;
    for (uint8_t i = 0; i < count && r.Ok(); ++i) r.SkipValue(mSettings.limits);
    if (r.NonFinite()) {
        ++mStats.nonFiniteDropped;
        if (!session.warnedNonFinite) {
            session.warnedNonFinite = true;
            Log::Warning("Rooms: dropped a call with a non-finite vector from " + session.address);
        }
        return true;
    }
    if (!r.Ok() || !r.AtEnd()) return false;
    if (!session.room) return true;  // left the room while this was on the way
    if (std::find(session.views.begin(), session.views.end(), viewId) == session.views.end()) return false;

    const uint8_t* body = data + fromView;
    size_t bodyBytes = size - fromView;
    for (Session* other : session.room->members) {
        if (other == &session) continue;
        protocol::WriteRpcRelay(Out(*other), delivery, session.actor, body, bodyBytes);
        ++mCallsRelayed;
    }
    return true;
}

void RoomServer::QueueOut() {
    const size_t chunkLimit = protocol::PacketChunkBytes(mSettings.mtu);
    // Kicking a slow peer queues messages for its room: those land in a fresh mDirty.
    std::vector<Session*> dirty;
    dirty.swap(mDirty);
    std::vector<Session*> waiting;
    auto send = [&](Session& session, const uint8_t* data, size_t size, bool reliable) {
        if (!SendPacket(session.peer, protocol::cChannel, data, size, reliable)) ++mStats.sendFailures;
        mHostStates[session.hostIndex].sent = true;
    };
    for (Session* session : dirty) {
        std::vector<uint8_t>& out = session->out;
        if (session->closing || session->outSent >= out.size()) {
            session->dirty = false;
            out.clear();
            session->outSent = 0;
            continue;
        }
        // ENet walks a peer's whole send queue on every send, so it gets at most one window of
        // new packets at a time, and only once it has sent the last lot; the rest waits here,
        // up to a cap, beyond which the peer is too slow to keep.
        if (!enet_list_empty(&session->peer->outgoingCommands)) {
            const size_t queued = out.size() - session->outSent;
            // Behind because it acknowledges nothing (a dead or stalled link), not because a
            // partner sends much: senders are held to their budgets before this.
            const bool stalled = ENET_TIME_DIFFERENCE(session->peer->host->serviceTime, session->peer->lastReceiveTime) >
                                 mSettings.ackStallMs;
            if ((queued > mSettings.maxQueuedBytesPerPeer && stalled) || queued > mSettings.hardQueuedBytesPerPeer) {
                Kick(*session, static_cast<uint32_t>(WireDisconnect::TooSlow), "cannot keep up");
                session->dirty = false;
                continue;
            }
            waiting.push_back(session);
            continue;
        }
        // Cut at message boundaries, so each packet fits a datagram and stays whole.
        size_t chunk = std::min<size_t>(chunkLimit, protocol::PacketChunkBytes(session->peer->mtu));
        size_t start = protocol::CutPackets(out, session->outSent, chunk, session->outSent + mSettings.maxBytesPerFlush,
                                            [&](const uint8_t* data, size_t size, bool reliable) {
                                                send(*session, data, size, reliable);
                                            });
        if (start >= out.size()) {
            session->dirty = false;
            out.clear();
            session->outSent = 0;
        } else {
            session->outSent = start;
            if (start > out.size() / 2) {
                out.erase(out.begin(), out.begin() + static_cast<long>(start));
                session->outSent = 0;
            }
            waiting.push_back(session);
        }
    }
    mDirty.insert(mDirty.end(), waiting.begin(), waiting.end());
}

void RoomServer::FlushSent() {
    // Only hosts that got packets are flushed: a flush walks the host's peers.
    for (size_t h = 0; h < mHosts.size(); ++h) {
        HostState& state = mHostStates[h];
        if (!state.sent) continue;
        state.sent = false;
        state.lastEvent = mNow;  // its acknowledgements are due soon
        enet_host_flush(mHosts[h]);
    }
}

void RoomServer::FlushAll() {
    QueueOut();
    FlushSent();
    uint64_t received = 0, sent = 0, bytesIn = 0, bytesOut = 0;
    for (ENetHost* host : mHosts) {
        received += host->totalReceivedPackets;
        sent += host->totalSentPackets;
        bytesIn += host->totalReceivedData;
        bytesOut += host->totalSentData;
    }
    mStats.messagesReceived.store(mMessagesReceived, std::memory_order_relaxed);
    mStats.callsRelayed.store(mCallsRelayed, std::memory_order_relaxed);
    mStats.datagramsReceived.store(received, std::memory_order_relaxed);
    mStats.datagramsSent.store(sent, std::memory_order_relaxed);
    mStats.bytesReceived.store(bytesIn, std::memory_order_relaxed);
    mStats.bytesSent.store(bytesOut, std::memory_order_relaxed);
    uint64_t reads = 0, writes = 0, lost = 0;
    for (const auto& batch : mBatches) {
        reads += batch->ReceiveCalls();
        writes += batch->SendCalls();
        lost += batch->Lost();
    }
    mStats.datagramReads.store(reads, std::memory_order_relaxed);
    mStats.datagramWrites.store(writes, std::memory_order_relaxed);
    mStats.datagramsLostOnSend.store(lost, std::memory_order_relaxed);
}

}  // namespace platform::net

// RoomServer's admission: the budgets of connection requests and connections per address
// (counted before ENet gives a handshake a slot), the state kept per address, the greeting,
// the deadlines to greet and not to idle outside a room, and the failed-join budgets per
// address and per region.
#include <enet/enet.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/core/Log.h"
#include "platform/net/Protocol.h"
#include "platform/net/RoomBudgets.h"
#include "platform/net/RoomServerParts.h"
#include "platform/net/WireReader.h"

namespace platform::net {

using protocol::WireDisconnect;
using namespace rooms;

namespace {

// Writes the address as numbers, without a name lookup. A failed conversion gives "?", so a log
// line built from it is still complete.
std::string HostText(uint32_t host) {
    ENetAddress address{};
    address.host = host;
    char ip[64] = {0};
    if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0) std::snprintf(ip, sizeof ip, "?");
    return ip;
}

}  // namespace

// Lifts the limits to figures a local network should not reach: a refill time of 1e-6 s becomes a
// million failed joins per second in RoomBudgets. RoomBudgets copies the attempt and failed-join
// figures when constructed, so calling this afterwards would change only the connection caps,
// which are read from the settings at each request.
void RoomServerSettings::TrustLan() {
    maxConnectionsPerAddress = static_cast<int>(ENET_PROTOCOL_MAXIMUM_PEER_ID) * 64;
    connectAttemptsPerSecond = 1e6;
    connectAttemptBurst = 1 << 20;
    addressJoinFailBudget = 1 << 20;
    addressJoinFailRefillSeconds = 1e-6;
    maxConnectionsPerBlock = maxConnectionsPerAddress;
    blockJoinFailBudget = 1 << 20;
    blockJoinFailRefillSeconds = 1e-6;
}


// Decides whether a request may take a peer slot; it reads host->receivedAddress, so it must run
// while ENet is handling that packet. The attempt is spent first, so resent requests and those
// refused further down cost one too.
bool RoomServer::AdmitConnectRequest(ENetHost* host, uint32_t addressHost, uint32_t connectId) {
    AddressState& state = Address(addressHost);
    if (!mBudgets->TakeConnectAttempt(addressHost, mNow)) {
        ++mStats.connectionsRefused;
        WarnAddress(state, cWarnAttempts,
                    "Rooms: refused connection requests from " + HostText(addressHost) + ": over " +
                        std::to_string(static_cast<int>(mSettings.connectAttemptsPerSecond)) + " connection attempts per second");
        return false;
    }
    // A resent request of a handshake in progress is ENet's to ignore; anything else would be
    // one more slot for this address.
    bool freeSlot = false;
    // One pass both looks for a free slot and recognises a resend by address, port and connect ID.
    // Returning here keeps a resend from reaching Admitted, which would count the same handshake
    // twice.
    for (size_t i = 0; i < host->peerCount; ++i) {
        const ENetPeer& peer = host->peers[i];
        if (peer.state == ENET_PEER_STATE_DISCONNECTED) freeSlot = true;
        else if (peer.state != ENET_PEER_STATE_CONNECTED && peer.address.host == addressHost &&
                 peer.address.port == host->receivedAddress.port && peer.connectID == connectId)
            return true;
    }
    // Connections and handshakes across every worker of the process: a burst of requests to
    // several workers at once counts as one server's.
    const int held = mBudgets->Held(addressHost, mNow), heldByBlock = mBudgets->HeldByBlock(addressHost, mNow);
    const uint32_t block = RoomBudgets::BlockOf(addressHost);
    // The new connection is not in the count yet, hence >=: with a cap of 8, the eighth gets in
    // and the ninth is refused. The network is tested first, so when both caps are reached the
    // warning names the network.
    if (heldByBlock >= mSettings.maxConnectionsPerBlock) {
        ++mStats.connectionsRefused;
        WarnAddress(state, cWarnConnections,
                    "Rooms: refused a connection from " + HostText(addressHost) + ": already " + std::to_string(heldByBlock) +
                        " connections from its network (" + HostText(block) + "/24)");
        return false;
    }
    if (held >= mSettings.maxConnectionsPerAddress) {
        ++mStats.connectionsRefused;
        WarnAddress(state, cWarnConnections,
                    "Rooms: refused a connection from " + HostText(addressHost) + ": already " + std::to_string(held) +
                        " connections from that address");
        return false;
    }
    // Slots are touched only after the budgets have passed, so an address over its limit cannot
    // cost a waiting player their room. Below capacity the host just grows; at capacity a waiting
    // room must give way first, or the request is refused.
    if (!freeSlot) {
        const size_t h = HostIndex(host);
        if (host->peerCount >= mHostStates[h].capacity && !ReclaimWaitingRoom(h)) return false;
        GrowSlots(h);
    }
    // Counted until it connects, or until the sweep would have dropped it unfinished.
    mBudgets->Admitted(addressHost, mNow, mNow + mSettings.greetingTimeoutSeconds + 1.0);
    return true;
}

// Frees one slot by closing the room that has waited longest with a single member. Only owners on
// host h qualify, since a slot on another host would not help this request. Returns false, with
// nothing changed, when no room qualifies.
bool RoomServer::ReclaimWaitingRoom(size_t h) {
    Session* oldest = nullptr;
    for (const auto& [key, room] : mRooms) {
        // This also passes over an empty member list, which front() below could not handle.
        if (room->members.size() != 1) continue;
        Session* owner = room->members.front();
        if (owner->hostIndex != h || owner->closing) continue;
        if (!oldest || room->createdAt < oldest->room->createdAt) oldest = owner;
    }
    if (!oldest) return false;
    ++mStats.roomsReclaimed;
    const std::string name = oldest->room->info.name;
    WarnAddress(Address(oldest->addressHost), cWarnConnections,
                "Rooms: the server is full; closed room " + name + ", which waited for a second player, to let a new connection in");
    // Reported before RemoveFromRoom, while the session still belongs to the room.
    Report(*oldest, "dropped: room " + name + " waited for a second player while the server was full");
    RemoveFromRoom(*oldest);
    // At once, so the slot is free for the request being let in; the owner hears the reason.
    ENetPeer* peer = oldest->peer;
    // mDirty holds plain pointers, so the session has to leave it before the delete below, or a
    // later pass over the list would use freed memory. The peer's data pointer is cleared for the
    // same reason.
    std::erase(mDirty, oldest);
    peer->data = nullptr;
    // enet_peer_disconnect_now raises no disconnect event on this side, so the budget and the peer
    // count have to be settled here by hand.
    mBudgets->Disconnected(oldest->addressHost);
    delete oldest;
    --mStats.peersConnected;
    enet_peer_disconnect_now(peer, static_cast<uint32_t>(WireDisconnect::RoomReclaimed));
    return true;
}

// Finds or creates the state of an address and marks it as seen now, so even a refused request
// refreshes lastSeen. The state sits behind a unique_ptr: the reference stays valid when the table
// grows, but not once the entry is erased.
RoomServer::AddressState& RoomServer::Address(uint32_t host) {
    auto [it, added] = mAddresses.try_emplace(host);
    if (added) it->second = std::make_unique<AddressState>();
    it->second->lastSeen = mNow;
    return *it->second;
}

// Each kind has its own timer and counter, so a flood of one kind does not silence another. If
// five warnings fall within the interval after a logged one, the next to be logged ends with "(5
// more since the last warning)".
void RoomServer::WarnAddress(AddressState& state, int kind, const std::string& text) {
    if (mNow - state.lastWarned[kind] < cWarnIntervalSeconds) {
        ++state.unwarned[kind];
        return;
    }
    std::string line = text;
    if (state.unwarned[kind] > 0) line += " (" + std::to_string(state.unwarned[kind]) + " more since the last warning)";
    state.lastWarned[kind] = mNow;
    state.unwarned[kind] = 0;
    Log::Warning(line);
}

// The greeted flag picks which of the two deadlines applies. Nothing here looks at whether the
// session is in a room, so the caller has to choose the sessions that the idle limit is meant for.
void RoomServer::EnforceDeadlines(Session& session) {
    if (!session.greeted && mNow - session.connectedAt > mSettings.greetingTimeoutSeconds) {
        ++mStats.peersDroppedIdle;
        Kick(session, static_cast<uint32_t>(WireDisconnect::Idle), "no greeting within " +
             std::to_string(static_cast<int>(mSettings.greetingTimeoutSeconds)) + " s");
    } else if (session.greeted && mNow - session.lastActivity > mSettings.idleOutsideRoomSeconds) {
        ++mStats.peersDroppedIdle;
        Kick(session, static_cast<uint32_t>(WireDisconnect::Idle), "idle outside a room for " +
             std::to_string(static_cast<int>(mSettings.idleOutsideRoomSeconds)) + " s");
    }
}

// False means the message itself is unacceptable: a second greeting, or bytes that do not parse.
// True means it was dealt with, even if that meant a kick. The session's fields change only after
// the checks have passed.
bool RoomServer::OnHello(Session& session, const uint8_t* data, size_t size) {
    if (session.greeted) return false;
    WireReader r(data, size);
    uint16_t version = r.U16();
    std::string_view region = r.Str(mSettings.limits.maxNameBytes);
    std::string_view nick = r.Str(mSettings.limits.maxNameBytes);
    // The fields are judged only once the whole message has been read; bytes left over after the
    // nickname make it malformed too.
    if (!r.Ok() || !r.AtEnd()) return false;
    if (version < protocol::cOldestVersion || version > protocol::cVersion) {
        Kick(session, static_cast<uint32_t>(WireDisconnect::ProtocolViolation),
             "protocol version " + std::to_string(version));
        return true;
    }
    if (!IsPrintableName(nick) || !IsPrintableName(region)) {
        ++mStats.peersDroppedForAbuse;
        Kick(session, static_cast<uint32_t>(WireDisconnect::ProtocolViolation), "nickname or region not printable");
        return true;
    }
    // An empty region asks for the best one. That choice goes through the same lookup, so a
    // bestRegion absent from regions would turn such clients away.
    std::string chosen = region.empty() ? mSettings.bestRegion : std::string(region);
    if (std::find(mSettings.regions.begin(), mSettings.regions.end(), chosen) == mSettings.regions.end()) {
        Kick(session, static_cast<uint32_t>(WireDisconnect::InvalidRegion), "unknown region");
        return true;
    }
    // From here the idle deadline replaces the greeting deadline, and another hello is refused.
    // The name is copied because a string_view does not own its text; the welcome reads
    // session.region because chosen has been moved from.
    session.greeted = true;
    session.version = version;
    session.region = std::move(chosen);
    session.nick = std::string(nick);
    protocol::WriteWelcome(Out(session), session.region);
    return true;
}

// Only asks; the charge is made by SpendJoinFail. For a create the network's budget is not
// consulted, so blockSpent stays false and the warning names the address.
bool RoomServer::JoinFailBudgetsLeft(Session& session, bool create) {
    bool blockSpent = false;
    if (mBudgets->JoinFailsLeft(session.addressHost, create, mNow, &blockSpent)) return true;
    AddressState& address = Address(session.addressHost);
    if (blockSpent)
        WarnAddress(address, cWarnJoins,
                    "Rooms: refused joins from " + HostText(session.addressHost) + ": more than " +
                        std::to_string(mSettings.blockJoinFailBudget) + " failed joins from its network (" +
                        HostText(RoomBudgets::BlockOf(session.addressHost)) + "/24)");
    else
        WarnAddress(address, cWarnJoins,
                    "Rooms: refused joins from " + HostText(session.addressHost) + ": more than " +
                        std::to_string(mSettings.addressJoinFailBudget) + " failed joins from that address");
    return false;
}

void RoomServer::SpendJoinFail(Session& session) {
    mBudgets->SpendJoinFail(session.addressHost, mNow);
    auto& region = mRegionBudgets[session.region];
    // A region's first failure creates its budget with a count of 0, which the next line raises to
    // 1.
    if (!region) region = std::make_unique<RegionBudget>(RegionBudget{0, mNow});
    ++region->fails;
}

}  // namespace platform::net

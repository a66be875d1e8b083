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
#include "platform/net/RoomServerParts.h"
#include "platform/net/WireReader.h"

namespace platform::net {

using protocol::WireDisconnect;
using namespace rooms;

namespace {

std::string HostText(uint32_t host) {
    ENetAddress address{};
    address.host = host;
    char ip[64] = {0};
    if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0) std::snprintf(ip, sizeof ip, "?");
    return ip;
}

}  // namespace

void RoomServerSettings::TrustLan() {
    maxConnectionsPerAddress = static_cast<int>(ENET_PROTOCOL_MAXIMUM_PEER_ID) * 64;
    connectAttemptsPerSecond = 1e6;
    connectAttemptBurst = 1 << 20;
    addressJoinFailBudget = 1 << 20;
    addressJoinFailRefillSeconds = 1e-6;
}

bool RoomServer::AdmitConnectRequest(ENetHost* host, uint32_t addressHost) {
    AddressState& state = Address(addressHost);
    if (!state.connects.Take(mNow, mSettings.connectAttemptsPerSecond, mSettings.connectAttemptBurst)) {
        ++mStats.connectionsRefused;
        WarnAddress(state, cWarnAttempts,
                    "Rooms: refused connection requests from " + HostText(addressHost) + ": over " +
                        std::to_string(static_cast<int>(mSettings.connectAttemptsPerSecond)) + " connection attempts per second");
        return false;
    }
    // A resent request of a handshake in progress is ENet's to ignore; anything else would be
    // one more slot for this address.
    int held = 0;
    bool freeSlot = false;
    for (ENetHost* h : mHosts) {
        for (size_t i = 0; i < h->peerCount; ++i) {
            const ENetPeer& peer = h->peers[i];
            if (peer.state == ENET_PEER_STATE_DISCONNECTED) {
                freeSlot = freeSlot || h == host;
            } else if (peer.address.host == addressHost) {
                ++held;
            }
        }
    }
    if (held >= mSettings.maxConnectionsPerAddress) {
        ++mStats.connectionsRefused;
        WarnAddress(state, cWarnConnections,
                    "Rooms: refused a connection from " + HostText(addressHost) + ": already " + std::to_string(held) +
                        " connections from that address");
        return false;
    }
    if (!freeSlot) GrowSlots(HostIndex(host));
    return true;
}

RoomServer::AddressState& RoomServer::Address(uint32_t host) {
    auto [it, added] = mAddresses.try_emplace(host);
    if (added) {
        it->second = std::make_unique<AddressState>();
        it->second->connects = TokenBucket(mSettings.connectAttemptBurst, mNow);
        it->second->joinFails = TokenBucket(mSettings.addressJoinFailBudget, mNow);
    }
    it->second->lastSeen = mNow;
    return *it->second;
}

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

bool RoomServer::OnHello(Session& session, const uint8_t* data, size_t size) {
    if (session.greeted) return false;
    WireReader r(data, size);
    uint16_t version = r.U16();
    std::string_view region = r.Str(mSettings.limits.maxNameBytes);
    std::string_view nick = r.Str(mSettings.limits.maxNameBytes);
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
    std::string chosen = region.empty() ? mSettings.bestRegion : std::string(region);
    if (std::find(mSettings.regions.begin(), mSettings.regions.end(), chosen) == mSettings.regions.end()) {
        Kick(session, static_cast<uint32_t>(WireDisconnect::InvalidRegion), "unknown region");
        return true;
    }
    session.greeted = true;
    session.version = version;
    session.region = std::move(chosen);
    session.nick = std::string(nick);
    protocol::WriteWelcome(Out(session), session.region);
    return true;
}

bool RoomServer::JoinFailBudgetsLeft(Session& session) {
    AddressState& address = Address(session.addressHost);
    const double addressRate = mSettings.addressJoinFailRefillSeconds > 0.0 ? 1.0 / mSettings.addressJoinFailRefillSeconds : 1e9;
    // Only a failure spends these (SpendJoinFail); an attempt needs one left in each.
    if (!address.joinFails.Has(mNow, addressRate, mSettings.addressJoinFailBudget)) {
        WarnAddress(address, cWarnJoins,
                    "Rooms: refused joins from " + HostText(session.addressHost) + ": more than " +
                        std::to_string(mSettings.addressJoinFailBudget) + " failed joins from that address");
        return false;
    }
    auto& region = mRegionBudgets[session.region];
    if (!region) region = std::make_unique<RegionBudget>(RegionBudget{TokenBucket(mSettings.regionJoinFailBurst, mNow)});
    if (!region->fails.Has(mNow, mSettings.regionJoinFailsPerSecond, mSettings.regionJoinFailBurst)) {
        if (!region->tripped || mNow - region->lastWarned >= cWarnIntervalSeconds) {
            region->lastWarned = mNow;
            Log::Warning("Rooms: refused joins in region " + session.region + ": more than " +
                         std::to_string(static_cast<int>(mSettings.regionJoinFailsPerSecond)) +
                         " failed joins per second across the server");
        }
        region->tripped = true;
        return false;
    }
    if (region->tripped) {
        region->tripped = false;
        Log::Info("Rooms: joins in region " + session.region + " are accepted again");
    }
    return true;
}

void RoomServer::SpendJoinFail(Session& session) {
    AddressState& address = Address(session.addressHost);
    const double addressRate = mSettings.addressJoinFailRefillSeconds > 0.0 ? 1.0 / mSettings.addressJoinFailRefillSeconds : 1e9;
    address.joinFails.Spend(mNow, addressRate, mSettings.addressJoinFailBudget);
    if (auto it = mRegionBudgets.find(session.region); it != mRegionBudgets.end())
        it->second->fails.Spend(mNow, mSettings.regionJoinFailsPerSecond, mSettings.regionJoinFailBurst);
}

}  // namespace platform::net

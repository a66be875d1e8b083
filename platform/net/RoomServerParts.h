// RoomServerParts: what the room server's files share and nothing outside them sees — a
// connection's session, an address's and a region's budgets, a room, and the small helpers of
// more than one of them. RoomServer.cpp runs the hosts, RoomAdmission.cpp admits connections,
// RoomRegions.cpp holds the rooms and RoomRelay.cpp carries the calls.
#pragma once

#include <enet/enet.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/RoomBudgets.h"
#include "platform/net/RoomServer.h"
#include "platform/net/TokenBucket.h"

namespace platform::net {

struct RoomServer::Session {
    ENetPeer* peer = nullptr;
    size_t hostIndex = 0;
    std::string address;
    uint32_t addressHost = 0;
    double connectedAt = 0.0;
    double lastActivity = 0.0;  // the last message it sent
    bool greeted = false;
    bool closing = false;
    bool dirty = false;
    bool warnedNonFinite = false;
    bool warnedMalformed = false;
    std::string region;
    std::string nick;
    uint16_t version = 0;  // the protocol version it greeted with
    Room* room = nullptr;
    int actor = 0;
    std::vector<int> views;  // the views this player instantiated in its room
    std::vector<uint8_t> out;
    size_t outSent = 0;  // bytes of out already handed to ENet
    double joinTokens = 0.0;
    double lastRefill = 0.0;
    int badMessages = 0;
    TokenBucket calls;
    TokenBucket callBytes;
    TokenBucket callDebt;  // calls refused: far past the budget for long, the sender goes
    bool warnedThrottle = false;
    // Creates and joins over the failed-join budgets: answered once a second, the rest dropped
    // unanswered, so refusing costs the server less than asking costs the sender.
    double lastRefusalAnswered = -1e9;
    TokenBucket overBudget;
    uint64_t directoryTicket = 0;  // a create or join waiting for the directory (0: none)
};

// A create or join waiting for the directory's answer; session is null once it is gone.
struct RoomServer::DirectoryWait {
    Session* session = nullptr;
    bool create = false;
    std::string region;
    std::string name;
    int maxPlayers = 0;
};

// What this worker said about an address (its budgets are the process's: RoomBudgets).
struct RoomServer::AddressState {
    double lastSeen = 0.0;
    static constexpr int cKinds = 4;
    double lastWarned[cKinds] = {-1e9, -1e9, -1e9, -1e9};
    uint64_t unwarned[cKinds] = {0, 0, 0, 0};
};

// Failed joins per region, for the summary warning (never a refusal: others' failures must not
// turn an honest player away).
struct RoomServer::RegionBudget {
    uint64_t fails = 0;
    double since = 0.0;
};

struct RoomServer::Room {
    std::string key;
    std::string region;
    RoomInfo info;  // players in order of arrival
    std::vector<Session*> members;
    std::vector<NetObjectInfo> objects;
    int nextActor = 1;
    double createdAt = 0.0;
};

// Every message queued for a session goes through here: inline, since a relayed call makes one
// per receiver.
inline std::vector<uint8_t>& RoomServer::Out(Session& session) {
    if (!session.dirty) {
        session.dirty = true;
        mDirty.push_back(&session);
    }
    return session.out;
}

namespace rooms {

// Lines of one kind under load: a burst, then at most a few a second; the rest are counted and
// said as one line later, so no flood of events floods the log.
class LineBudget {
public:
    bool Allow(double now) {
        if (mBucket.Take(now, cPerSecond, cBurst)) return true;
        ++mUnsaid;
        return false;
    }
    uint64_t TakeUnsaid() { return std::exchange(mUnsaid, 0); }
    uint64_t Unsaid() const { return mUnsaid; }

private:
    static constexpr double cPerSecond = 5.0;
    static constexpr double cBurst = 50.0;
    TokenBucket mBucket{cBurst, 0.0};
    uint64_t mUnsaid = 0;
};

// What a warning about an address is about (AddressState::lastWarned).
enum WarnKind { cWarnConnections = 0, cWarnAttempts = 1, cWarnJoins = 2, cWarnCalls = 3 };
constexpr double cWarnIntervalSeconds = 10.0;

inline double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace rooms

}  // namespace platform::net

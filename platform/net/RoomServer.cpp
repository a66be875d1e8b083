/*
 * Relays rooms between clients over UDP from a single loop that drives one or more ENet hosts.
 * Poll() waits, services each host, passes events to HandleEvent() and messages to
 * HandleMessage(), then sends. Message handlers do not send replies themselves: Out() hands them a
 * session's buffer and marks it dirty, and QueueOut() and FlushSent() move the bytes to ENet.
 * Sessions hang on ENet's peers while rooms and mDirty hold plain pointers to them, so a running
 * server must take a session out of both before deleting it.
 */
#include "platform/net/RoomServer.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"
#include "platform/net/DatagramBatch.h"
#include "platform/net/EnetLibrary.h"
#include "platform/net/Protocol.h"
#include "platform/net/TokenBucket.h"
#include "platform/net/WireReader.h"

namespace platform::net {

using protocol::MsgType;
using protocol::WireDisconnect;

// One connected peer. ENet's connect event creates it, peer->data owns it, and the disconnect
// event or CloseHosts() deletes it. After a kick it stays allocated until ENet reports the
// disconnect.
struct RoomServer::Session {
    ENetPeer* peer = nullptr;
    size_t hostIndex = 0;
    std::string address;
    uint32_t addressHost = 0;
    double connectedAt = 0.0;
    double lastActivity = 0.0;  // the last message it sent
    // Set by OnHello(); until then any other message counts as malformed.
    bool greeted = false;
    // Set once, by Kick(). From then on received packets are ignored and unsent output is
    // discarded.
    bool closing = false;
    // True while the session is queued for QueueOut(), so Out() does not list it twice.
    bool dirty = false;
    bool warnedNonFinite = false;
    bool warnedMalformed = false;
    std::string region;
    std::string nick;
    Room* room = nullptr;
    int actor = 0;
    std::vector<int> views;  // the views this player instantiated in its room
    // Framed messages waiting for QueueOut(); only the bytes from outSent on are still to be sent.
    std::vector<uint8_t> out;
    size_t outSent = 0;  // bytes of out already handed to ENet
    // Failed creates and joins this connection may still make. A reconnect starts with a full
    // budget, which is why the address and the region have budgets of their own.
    double joinTokens = 0.0;
    double lastRefill = 0.0;
    // Not reset by good messages, so the limit covers the whole connection.
    int badMessages = 0;
    TokenBucket calls;
    TokenBucket callBytes;
    TokenBucket callDebt;  // calls refused: far past the budget for long, the sender goes
    bool warnedThrottle = false;
};

// Limits and warning times of one address, whatever the port, so that reconnecting does not refill
// them. Sweep() forgets the entry once the address has been unused for a while.
struct RoomServer::AddressState {
    TokenBucket connects;
    TokenBucket joinFails;
    double lastSeen = 0.0;
    // One slot per WarnKind; a new kind needs a larger count and a starting value in lastWarned.
    static constexpr int cKinds = 4;
    // Far enough in the past that the first warning of each kind is logged at once.
    double lastWarned[cKinds] = {-1e9, -1e9, -1e9, -1e9};
    uint64_t unwarned[cKinds] = {0, 0, 0, 0};
};

struct RoomServer::RegionBudget {
    TokenBucket fails;
    // Remembers that joins are being refused, so that the return to normal is logged once.
    bool tripped = false;
    double lastWarned = -1e9;
};

// Exists only while it has members: RemoveFromRoom() erases it with the last one. members and
// info.players are appended to and erased from together, so they hold the same people in the same
// order.
struct RoomServer::Room {
    // Its own key in mRooms, kept so that the room can be erased when only a pointer to it is at
    // hand.
    std::string key;
    RoomInfo info;  // players in order of arrival
    std::vector<Session*> members;
    // Kept so that OnCreateOrJoin() can send a late joiner the objects that already exist.
    std::vector<NetObjectInfo> objects;
    // Counts up and is not reused, so a newcomer cannot inherit a departed player's view ids: when
    // player 2 of two leaves, the next one to join is 3.
    int nextActor = 1;
};

namespace {

// What a warning about an address is about (AddressState::lastWarned).
enum WarnKind { cWarnConnections = 0, cWarnAttempts = 1, cWarnJoins = 2, cWarnCalls = 3 };
constexpr double cWarnIntervalSeconds = 10.0;
constexpr double cSweepIntervalSeconds = 0.25;
// The longest sleep of a server whose hosts are all quiet (how soon it notices a stop).
constexpr double cQuietWaitSeconds = 0.1;
// This is also when an address gets full budgets back, since its buckets go with the entry.
constexpr double cForgetAddressSeconds = 120.0;

// The server whose hosts this thread is servicing, for ENet's datagram hook.
thread_local RoomServer* tServicing = nullptr;

std::string HostText(uint32_t host) {
    ENetAddress address{};
    address.host = host;
    char ip[64] = {0};
    if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0) std::snprintf(ip, sizeof ip, "?");
    return ip;
}

// The states in which a slot is taken but no session exists yet; the session is made on the
// connect event.
bool InHandshake(const ENetPeer& peer) {
    return peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || peer.state == ENET_PEER_STATE_CONNECTION_PENDING ||
           peer.state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

// A steady clock, so changing the system time neither stretches nor cuts short a time-out.
double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string AddressText(const ENetAddress& address) {
    char ip[64] = {0};
    if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0) std::snprintf(ip, sizeof ip, "?");
    return std::string(ip) + ":" + std::to_string(address.port);
}

// The zero byte keeps the two parts apart: region "ab" with room "c" and region "a" with room "bc"
// get different keys.
std::string RoomKey(const std::string& region, std::string_view name) {
    std::string key = region;
    key.push_back('\0');
    key.append(name);
    return key;
}

// Why a UDP port cannot be bound, and what to do about it: ENet only says that it failed, so
// the bind is tried once more on a plain socket to learn the cause.
std::string WhyCannotListen(const std::string& bindAddress, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, bindAddress.c_str(), &address.sin_addr) != 1) return "not an IPv4 address";
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::string("no UDP socket: ") + std::strerror(errno);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // Saved before close(), which may overwrite errno.
    const int error = errno;
    ::close(fd);
    // The port could be bound this time, so neither the address nor the port explains the failure.
    if (bound == 0) return "the network library could not open it";
    switch (error) {
        case EADDRINUSE:
            return "address in use: another program (perhaps another cabin rooms) has UDP port " + std::to_string(port) +
                   "; stop it or choose another port with --port";
        case EACCES:
            return "permission denied: ports below 1024 need administrator rights; choose --port 1024 or higher";
        case EADDRNOTAVAIL:
            return "address not available: " + bindAddress +
                   " is not an address of this machine; use --bind 0.0.0.0 (every address) or one of its own";
        default: return std::strerror(error);
    }
}

}  // namespace

// Lifts only the limits counted per address, which players behind one address would share. The
// budgets per session and per region stay. A refill time of 1e-6 seconds works out as a million
// failed joins regained per second.
void RoomServerSettings::TrustLan() {
    maxConnectionsPerAddress = static_cast<int>(ENET_PROTOCOL_MAXIMUM_PEER_ID) * 64;
    connectAttemptsPerSecond = 1e6;
    connectAttemptBurst = 1 << 20;
    addressJoinFailBudget = 1 << 20;
    addressJoinFailRefillSeconds = 1e-6;
}

RoomServer::RoomServer(RoomServerSettings settings) : mSettings(std::move(settings)) {}

RoomServer::~RoomServer() { Shutdown(); }

// Opens all hosts or none: any failure after the library is acquired goes through
// CloseHosts(false), which undoes what was opened so far. mHosts, mPorts, mHandshakeSeen and
// mHostStates each get one entry per host and are read by the same index.
bool RoomServer::Start() {
    if (Running()) return true;
    if (mSettings.hostCount < 1 || mSettings.peersPerHost < 1 || mSettings.peersPerHost > ENET_PROTOCOL_MAXIMUM_PEER_ID ||
        mSettings.maxRoomSize < 1 || mSettings.maxRoomSize > 64) {
        Log::Error("Rooms: invalid settings (hosts, peers per host or room size out of range)");
        return false;
    }
    if (std::find(mSettings.regions.begin(), mSettings.regions.end(), mSettings.bestRegion) == mSettings.regions.end()) {
        Log::Error("Rooms: the best region " + mSettings.bestRegion + " is not one of the regions");
        return false;
    }
    if (!EnetLibrary::Acquire()) return false;
    // Set before the first exit through CloseHosts(), which releases the library only when this is
    // true.
    mLibrary = true;
    for (int i = 0; i < mSettings.hostCount; ++i) {
        ENetAddress address{};
        if (enet_address_set_host_ip(&address, mSettings.bindAddress.c_str()) != 0) {
            Log::Error("Rooms: cannot use bind address " + mSettings.bindAddress +
                       ", expected an IP address such as 0.0.0.0 (every address) or 127.0.0.1 (this machine only)");
            CloseHosts(false);
            return false;
        }
        // Port 0 lets the system pick a free port for each host. Otherwise hosts take consecutive
        // ports: 7000 with three hosts gives 7000, 7001 and 7002.
        address.port = mSettings.port == 0 ? 0 : static_cast<uint16_t>(mSettings.port + i);
        ENetHost* host = enet_host_create(&address, mSettings.peersPerHost, 1, 0, 0);
        if (!host) {
            Log::Error("Rooms: cannot listen on " + mSettings.bindAddress + ":" + std::to_string(address.port) + ": " +
                       WhyCannotListen(mSettings.bindAddress, address.port));
            CloseHosts(false);
            return false;
        }
        host->maximumPacketSize = mSettings.limits.maxPacketBytes;
        // An mtu of 0 leaves ENet's own default in place.
        if (mSettings.mtu != 0) host->mtu = std::clamp<uint32_t>(mSettings.mtu, ENET_PROTOCOL_MINIMUM_MTU, ENET_PROTOCOL_MAXIMUM_MTU);
        host->maximumWaitingData = mSettings.limits.maxPacketBytes * 4;
        host->intercept = &RoomServer::Intercept;
        // ENet applies this cap within one host. AdmitConnectRequest() applies the same setting
        // across all hosts together.
        host->duplicatePeers = static_cast<size_t>(std::clamp(mSettings.maxConnectionsPerAddress, 1,
                                                              static_cast<int>(ENET_PROTOCOL_MAXIMUM_PEER_ID)));
        if (mSettings.socketBufferBytes > 0) {
            enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, mSettings.socketBufferBytes);
            enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, mSettings.socketBufferBytes);
        }
        // Asks the socket for its port, because with port 0 the number is known only after the
        // bind.
        ENetAddress bound{};
        enet_socket_get_address(host->socket, &bound);
        mHosts.push_back(host);
        // Poll() looks up a batch by its host's index, so batches must be added in step with the
        // hosts.
        if (mSettings.batchDatagrams && DatagramBatch::Active()) mBatches.push_back(std::make_unique<DatagramBatch>(host->socket));
        mPorts.push_back(bound.port);
        // One start time per peer slot; 0 means that the slot is not in a handshake.
        mHandshakeSeen.emplace_back(host->peerCount, 0.0);
        // The real slot count has to be saved before peerCount drops to 0. GrowSlots() uses it as
        // the ceiling and CloseHosts() puts it back.
        mHostStates.push_back({host->peerCount, 0.0, 0.0, false});
        host->peerCount = 0;  // grown as connections arrive
    }
    std::string ports;
    for (uint16_t p : mPorts) ports += (ports.empty() ? "" : ",") + std::to_string(p);
    std::string reach;
    if (mSettings.bindAddress.rfind("127.", 0) == 0)
        reach = " (loopback: only this machine can connect; --bind 0.0.0.0 lets other machines in)";
    Log::Info("Rooms: listening on " + mSettings.bindAddress + " UDP port " + ports + reach);
    return true;
}

// WorkerOf() yields an index into ports, so every worker needs the same list in the same order.
// With differing lists, two workers could each send a player to the other.
void RoomServer::SetWorkers(std::vector<uint16_t> ports, size_t self) {
    mWorkerPorts = std::move(ports);
    mWorker = self;
}

size_t RoomServer::WorkerOf(std::string_view region, std::string_view name, size_t count) {
    // FNV-1a: the same answer in every worker and every run.
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&](std::string_view text) {
        for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    };
    mix(region);
    mix("/");
    mix(name);
    // The test guards the modulo against zero workers. A hash of 10 among 4 workers gives index 2.
    return count == 0 ? 0 : static_cast<size_t>(hash % count);
}

// The stop flag is read between passes, so a pass that has begun runs to its end before the
// shutdown.
void RoomServer::Run() {
    // One millisecond is the wait while some host is active. Poll() sleeps longer by itself when
    // all are quiet, and not at all right after a pass that found work.
    const uint32_t waitMs = mSettings.spin ? 0 : 1;
    while (!mStopRequested.load() && Running()) Poll(waitMs);
    Shutdown();
}

// Sends buffered messages before the peers are cut off. Run() ends here and the destructor calls
// it again, which is what the Running() test is for.
void RoomServer::Shutdown() {
    if (!Running()) return;
    FlushAll();
    CloseHosts(true);
    Log::Info("Rooms: stopped");
}

// Sends no farewell, so clients learn of it only when their own connection times out.
void RoomServer::Abandon() { CloseHosts(false); }

// Frees every session, host and table, and also serves as the undo of a Start() that got only part
// of the way. Sessions must go before enet_host_destroy() frees the peers that point to them.
// Rooms still hold pointers to deleted sessions until mRooms is cleared, so nothing in between may
// look into a room.
void RoomServer::CloseHosts(bool notify) {
    for (size_t h = 0; h < mHosts.size(); ++h) {
        ENetHost* host = mHosts[h];
        // Brings back the slots hidden by Start() and ShrinkSlots(), so that ENet tears down the
        // host with the count it was created with.
        host->peerCount = mHostStates[h].capacity;
        for (size_t i = 0; i < host->peerCount; ++i) {
            ENetPeer* peer = &host->peers[i];
            // enet_peer_disconnect_now() sends at once and raises no event, so HandleEvent() will
            // not free the session; the loop does it.
            if (notify && peer->state == ENET_PEER_STATE_CONNECTED)
                enet_peer_disconnect_now(peer, static_cast<uint32_t>(WireDisconnect::Shutdown));
            delete static_cast<Session*>(peer->data);
            peer->data = nullptr;
        }
        enet_host_destroy(host);
    }
    if (mLibrary) EnetLibrary::Release();
    mLibrary = false;
    mHosts.clear();
    mBatches.clear();
    mPorts.clear();
    mRooms.clear();
    mDirty.clear();
    mAddresses.clear();
    mRegionBudgets.clear();
    mHandshakeSeen.clear();
    mHostStates.clear();
    // Only the figures that describe the present are reset; the running totals carry on.
    mStats.peersConnected = 0;
    mStats.rooms = 0;
}

// One pass: keep the pace, wait for traffic, service the hosts that are due, sweep, then flush.
// Handlers use mNow instead of reading the clock, so it is refreshed after the wait and after each
// service that yields events.
void RoomServer::Poll(uint32_t waitMs) {
    if (!Running()) return;
    ++mStats.polls;
    // Sets a least time between passes: with an interval of 500 µs and 200 µs gone since the last
    // pass, it sleeps 300 µs. mLastPass is taken after the sleep, so oversleeping is not made up
    // by shorter gaps later.
    if (mSettings.passIntervalUs > 0) {
        double due = mLastPass + mSettings.passIntervalUs * 1e-6;
        double now = NowSeconds();
        if (now < due) std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
        mLastPass = NowSeconds();
    }
    mNow = NowSeconds();
    const double quietAfter = 1.0, quietInterval = mSettings.quietHostServiceMs * 1e-3;
    // A host is due on every pass for one second after its last event, and after that only when
    // nextService comes.
    auto due = [&](const HostState& state) { return mNow - state.lastEvent < quietAfter || mNow >= state.nextService; };
    // ENet's socket calls of this pass are batched; what it sends leaves at the latest when
    // the pass ends.
    DatagramBatching batching(mBatches);
    // Under load the last pass found work: go straight on without a system call to wait.
    if (waitMs > 0 && !mBusy && !mSettings.spin) {
        ENetSocketSet set;
        ENET_SOCKETSET_EMPTY(set);
        ENetSocket maxSocket = 0;
        double wait = waitMs * 1e-3;
        // While every host is quiet nothing but keep-alives can come before the next host's
        // turn: sleep until then instead of waking a thousand times a second for nothing.
        double untilTurn = std::min(cQuietWaitSeconds, mNextSweep - mNow);
        bool watching = false;
        for (size_t h = 0; h < mHosts.size(); ++h) {
            // A quiet host's keep-alives wait for its turn; select() only for the others.
            if (!due(mHostStates[h])) {
                // The nearest deadline wins: with the sweep 80 ms away and a quiet host's turn in
                // 30 ms, the sleep is 30 ms.
                untilTurn = std::min(untilTurn, mHostStates[h].nextService - mNow);
                continue;
            }
            watching = true;
            // Datagrams read ahead of ENet are waiting already, though the socket may be empty.
            if (h < mBatches.size() && mBatches[h]->HasPending()) wait = 0.0;
            ENET_SOCKETSET_ADD(set, mHosts[h]->socket);
            maxSocket = std::max(maxSocket, mHosts[h]->socket);
        }
        // With a socket to watch, the wait is at most waitMs. With none, select() has an empty set
        // and simply sleeps until the nearest deadline.
        wait = watching ? std::min(wait, untilTurn) : untilTurn;
        // Rounded up, so 0.4 ms becomes 1 ms; rounding down would give 0 and keep the loop
        // spinning until the deadline. max() covers a deadline already past, since a negative
        // number does not fit the unsigned argument.
        enet_socketset_select(maxSocket, &set, nullptr, static_cast<uint32_t>(std::ceil(std::max(wait, 0.0) * 1e3)));
        mNow = NowSeconds();
    }
    // enet_host_service walks the host's peers twice and reads up to 256 datagrams, so call
    // it once per batch and drain that batch's events with enet_host_check_events. What the
    // host's batches relay leaves right after them, in this pass. Bounded, so a flood cannot
    // keep the loop from sending.
    constexpr int cMaxBatchesPerHost = 32;
    constexpr uint32_t cDatagramsPerService = 256;  // ENet reads at most this many per service
    // Set again by the first event of this pass; the next pass then skips the wait.
    mBusy = false;
    // ENet hands Intercept() only the host, so this is how the hook finds the server. It is
    // cleared after the loop.
    tServicing = this;
    for (size_t h = 0; h < mHosts.size(); ++h) {
        HostState& state = mHostStates[h];
        if (!due(state)) continue;
        ENetHost* host = mHosts[h];
        ENetEvent event;
        for (int n = 0; n < cMaxBatchesPerHost; ++n) {
            // Tells an empty socket from a full batch that made no events. After 256 datagrams the
            // loop goes round again, up to 32 times, or 8192 datagrams per host and pass. The
            // counter is unsigned, so the difference stays right when it wraps.
            const uint32_t before = host->totalReceivedPackets;
            if (enet_host_service(host, &event, 0) <= 0) {
                // Keep-alives make no events, but a quiet host's socket holds a whole interval
                // of them: read on while ENet took a full batch, or they pile up and overflow.
                if (host->totalReceivedPackets - before >= cDatagramsPerService) continue;
                break;
            }
            mBusy = true;
            mNow = NowSeconds();
            state.lastEvent = mNow;
            // enet_host_service() has already filled in one event, so that one is handled before
            // asking for more.
            do {
                HandleEvent(event);
            } while (enet_host_check_events(host, &event) > 0);
        }
        // A host with more slots costs more to walk, so it rests longer: at 2 µs per peer, 1000
        // slots give 2 ms. The maximum caps this, and quietInterval is the floor.
        const double sizedInterval = std::min(static_cast<double>(host->peerCount) * mSettings.quietHostServiceUsPerPeer * 1e-6,
                                              mSettings.quietHostServiceMaxMs * 1e-3);
        state.nextService = mNow + std::max(quietInterval, sizedInterval);
        // Once per host, not per batch: a partner's calls of one pass leave in one packet.
        QueueOut();
        FlushSent();
        // Flushes every batch, not just this host's, because members of one room may be connected
        // through different hosts.
        for (const auto& batch : mBatches) batch->Flush();
    }
    tServicing = nullptr;
    if (mNow >= mNextSweep) {
        // Counted from now rather than from the missed deadline, so a late sweep is not followed
        // by several in a row.
        mNextSweep = mNow + cSweepIntervalSeconds;
        Sweep();
    }
    // Runs even when every host was skipped, so sessions still waiting in mDirty get another try
    // and the statistics stay current.
    FlushAll();
}

// Shows ENet one more of the slots that enet_host_create() allocated; only the count changes. At
// full capacity it does nothing.
void RoomServer::GrowSlots(size_t h) {
    ENetHost* host = mHosts[h];
    if (host->peerCount < mHostStates[h].capacity) ++host->peerCount;
}

// Hides free slots at the end only, because a peer's index is its id on the wire and cannot move.
// With used, free, used, free, free the count goes from 5 to 3.
void RoomServer::ShrinkSlots(size_t h) {
    ENetHost* host = mHosts[h];
    while (host->peerCount > 0 && host->peers[host->peerCount - 1].state == ENET_PEER_STATE_DISCONNECTED) --host->peerCount;
}

size_t RoomServer::HostIndex(const ENetHost* host) const {
    for (size_t h = 0; h < mHosts.size(); ++h)
        if (mHosts[h] == host) return h;
    return 0;
}

// ENet calls this for each datagram before parsing it. Returning 0 lets ENet carry on; 1 means the
// datagram is dealt with and ENet ignores it.
int RoomServer::Intercept(ENetHost* host, ENetEvent*) {
    RoomServer* server = tServicing;
    if (!server || host->receivedDataLength < sizeof(enet_uint16)) return 0;
    enet_uint16 word = 0;
    // Copied byte by byte, since the buffer need not be aligned for a 16-bit read.
    std::memcpy(&word, host->receivedData, sizeof word);
    // The first two bytes hold the peer id together with flag and session bits; masking those off
    // leaves the id.
    const enet_uint16 peerId =
        ENET_NET_TO_HOST_16(word) & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (peerId < host->peerCount) {
        // ENet's keep-alive counts only acknowledgements as hearing from a peer, so it pinged
        // clients whose own pings arrived every two seconds: a datagram both ways for nothing.
        // Any datagram from the peer's address now counts; a silent peer is still pinged and
        // timed out as before.
        ENetPeer& peer = host->peers[peerId];
        if (peer.state == ENET_PEER_STATE_CONNECTED && peer.address.host == host->receivedAddress.host &&
            peer.address.port == host->receivedAddress.port)
            peer.lastReceiveTime = host->serviceTime;
        return 0;
    }
    // Only a datagram for no peer yet can open a connection; the rest ENet checks itself.
    if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID) return 0;
    // A refused request takes no slot and gets no answer.
    return server->AdmitConnectRequest(host, host->receivedAddress.host) ? 0 : 1;
}

// Decides on a connection request before ENet gives it a slot. The attempt is charged first, so
// requests that are resent or refused below count against the rate as well.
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
                // A free slot helps only on the host that received the request, whereas held
                // counts the address's connections on all hosts.
                freeSlot = freeSlot || h == host;
            } else if (peer.address.host == addressHost) {
                // Handshakes in progress and peers on their way out count too, since each still
                // occupies a slot.
                ++held;
            }
        }
    }
    // held does not include the new request: with a limit of 8 and 8 held, the ninth is refused.
    if (held >= mSettings.maxConnectionsPerAddress) {
        ++mStats.connectionsRefused;
        WarnAddress(state, cWarnConnections,
                    "Rooms: refused a connection from " + HostText(addressHost) + ": already " + std::to_string(held) +
                        " connections from that address");
        return false;
    }
    // peerCount starts at 0, so without this ENet would have no slot for the first client.
    if (!freeSlot) GrowSlots(HostIndex(host));
    return true;
}

// Finds or creates the state of an address, with full buckets for a new one. Each lookup renews
// lastSeen, so an address in use is not forgotten. The state sits behind a pointer, so the
// returned reference survives later insertions.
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

// Logs at most one warning per address and kind in each interval and counts the rest. Of 41
// refusals in one interval the first is logged at once; the other 40 are mentioned with the next
// warning after the interval.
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

// Frees slots held by unfinished handshakes and by clients that connect but do nothing, then
// forgets unused addresses.
void RoomServer::Sweep() {
    if (mHosts.empty()) return;
    const uint64_t expiredBefore = mStats.handshakesExpired.load();
    // One host per sweep, in turn: the time-outs judged here are seconds long, and a walk of
    // every slot of every host four times a second was a twentieth of an idle server's time.
    const size_t h = mSweepHost++ % mHosts.size();
    {
        ENetHost* host = mHosts[h];
        std::vector<double>& seen = mHandshakeSeen[h];
        for (size_t i = 0; i < host->peerCount; ++i) {
            ENetPeer* peer = &host->peers[i];
            if (!InHandshake(*peer)) {
                // Cleared so that the next handshake in this slot is timed from its own start.
                seen[i] = 0.0;
            } else if (seen[i] == 0.0) {
                // Timing starts when a sweep first sees the handshake, not when the request came
                // in.
                seen[i] = mNow;
            } else if (mNow - seen[i] > mSettings.greetingTimeoutSeconds) {
                // Half-open: the other end never finished ENet's handshake. Free the slot quietly.
                ++mStats.handshakesExpired;
                seen[i] = 0.0;
                // Raises no event and tells the other end nothing. There is no session to free at
                // this stage.
                enet_peer_reset(peer);
            }
            auto* session = static_cast<Session*>(peer->data);
            // Players in a room have no idle limit; a dead connection among them is left to ENet's
            // time-out.
            if (!session || session->closing || session->room) continue;
            if (!session->greeted && mNow - session->connectedAt > mSettings.greetingTimeoutSeconds) {
                ++mStats.peersDroppedIdle;
                Kick(*session, static_cast<uint32_t>(WireDisconnect::Idle), "no greeting within " +
                     std::to_string(static_cast<int>(mSettings.greetingTimeoutSeconds)) + " s");
            } else if (session->greeted && mNow - session->lastActivity > mSettings.idleOutsideRoomSeconds) {
                ++mStats.peersDroppedIdle;
                Kick(*session, static_cast<uint32_t>(WireDisconnect::Idle), "idle outside a room for " +
                     std::to_string(static_cast<int>(mSettings.idleOutsideRoomSeconds)) + " s");
            }
        }
    }
    // Comes after the loop, so slots that were just reset can be hidden right away.
    ShrinkSlots(h);
    // Adds up across sweeps until a warning is due, so expiries between two warnings are still
    // reported.
    mUnwarnedHandshakes += mStats.handshakesExpired.load() - expiredBefore;
    if (mUnwarnedHandshakes > 0 && mNow - mLastHandshakeWarning >= cWarnIntervalSeconds) {
        Log::Warning("Rooms: freed " + std::to_string(mUnwarnedHandshakes) + " slots of handshakes that did not finish within " +
                     std::to_string(static_cast<int>(mSettings.greetingTimeoutSeconds)) + " s");
        mUnwarnedHandshakes = 0;
        mLastHandshakeWarning = mNow;
    }
    std::erase_if(mAddresses, [&](const auto& entry) { return mNow - entry.second->lastSeen > cForgetAddressSeconds; });
}

// Ties a session's lifetime to ENet's connect and disconnect events and passes received packets on
// to HandlePacket().
void RoomServer::HandleEvent(ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            auto* session = new Session;
            session->peer = event.peer;
            session->hostIndex = HostIndex(event.peer->host);
            session->address = AddressText(event.peer->address);
            session->addressHost = event.peer->address.host;
            session->connectedAt = session->lastActivity = mNow;
            session->joinTokens = mSettings.joinFailBudget;
            session->lastRefill = mNow;
            session->calls = TokenBucket(mSettings.callBurst, mNow);
            session->callBytes = TokenBucket(mSettings.callByteBurst, mNow);
            session->callDebt = TokenBucket(mSettings.callBurst, mNow);
            event.peer->data = session;
            // Equal minimum and maximum make the time-out the same for every peer, whatever its
            // round-trip time.
            enet_peer_timeout(event.peer, ENET_PEER_TIMEOUT_LIMIT, mSettings.peerTimeoutMs, mSettings.peerTimeoutMs);
            enet_peer_ping_interval(event.peer, mSettings.pingIntervalMs);
            // ENet's throttle drops unreliable packets when round trips vary, which they do as
            // soon as a pass gets long: Latest calls would be lost for no congestion at all.
            // No deceleration keeps it open, on both ends (ENet tells the peer).
            enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                         ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
            ++mStats.peersConnected;
            Report(*session, "connected");
            return;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            auto* session = static_cast<Session*>(event.peer->data);
            if (!session) return;
            const bool timedOut = event.data == static_cast<uint32_t>(WireDisconnect::TimedOut) && !session->closing;
            if (timedOut) ++mStats.timeouts;
            // A kicked session was already reported by Kick(), so its final disconnect event stays
            // silent.
            if (!session->closing) {
                std::string what = timedOut ? "dropped: timed out" : "disconnected";
                if (session->room) what += " (was in room " + session->room->info.name + ")";
                Report(*session, what);
            }
            // Before the delete, the session must leave its room's member list and then mDirty;
            // either would otherwise keep a dangling pointer.
            RemoveFromRoom(*session);
            std::erase(mDirty, session);
            event.peer->data = nullptr;
            delete session;
            --mStats.peersConnected;
            return;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            auto* session = static_cast<Session*>(event.peer->data);
            if (session && !session->closing) HandlePacket(*session, event.packet->data, event.packet->dataLength);
            // A received packet is ours to free, even when its session is gone or closing. Text
            // read from it by the handlers as string_view is valid only up to here.
            enet_packet_destroy(event.packet);
            return;
        }
        case ENET_EVENT_TYPE_NONE: return;
    }
}

// Splits a packet into messages, each preceded by its length. A bad length ends the whole packet,
// because the next boundary is then unknown; a message with bad contents is counted and reading
// goes on behind it.
void RoomServer::HandlePacket(Session& session, const uint8_t* data, size_t size) {
    size_t pos = 0;
    session.lastActivity = mNow;
    // A handler may kick the session halfway through, and the remaining messages are then ignored.
    while (pos < size && !session.closing) {
        if (size - pos < protocol::cFrameHeaderBytes) return Malformed(session, "truncated frame");
        // Low byte first: 0x2C 0x01 is 44 + 256 = 300 bytes.
        size_t length = static_cast<size_t>(data[pos] | (data[pos + 1] << 8));
        pos += protocol::cFrameHeaderBytes;
        if (length == 0 || length > mSettings.limits.maxMessageBytes) return Malformed(session, "bad message length");
        if (length > size - pos) return Malformed(session, "truncated message");
        ++mMessagesReceived;
        if (!HandleMessage(session, data + pos, length)) Malformed(session, "malformed or unknown message");
        pos += length;
    }
}

// Counts a bad message against the session and logs only the first one for each connection.
void RoomServer::Malformed(Session& session, const char* what) {
    ++mStats.malformedDropped;
    ++session.badMessages;
    if (!session.warnedMalformed) {
        session.warnedMalformed = true;
        Log::Warning(std::string("Rooms: dropped a message from ") + session.address + ": " + what);
    }
    // The limit itself is still allowed: with 5, the sixth bad message ends the connection.
    if (session.badMessages > mSettings.badMessageLimit) {
        ++mStats.peersDroppedForAbuse;
        Kick(session, static_cast<uint32_t>(WireDisconnect::ProtocolViolation), "too many malformed messages");
    }
}

void RoomServer::Report(const Session& session, const std::string& what) const {
    if (!mSettings.report) return;
    std::string who = session.address;
    if (!session.nick.empty()) who += " (" + session.nick + ")";
    if (!session.region.empty()) who += " [" + session.region + "]";
    mSettings.report(who + " " + what);
}

// Takes the session out of its room at once, so the partners need not wait for ENet to finish the
// disconnect. The session object remains valid for the caller and is freed on the disconnect
// event. A second kick does nothing, so the first reason stands.
void RoomServer::Kick(Session& session, uint32_t code, const std::string& why) {
    if (session.closing) return;
    Log::Warning("Rooms: dropping " + session.address + ": " + why);
    Report(session, "dropped: " + why);
    RemoveFromRoom(session);
    session.closing = true;
    // Drops what was not yet sent. The dirty flag stays as it is, and QueueOut() clears it when it
    // next meets the session.
    session.out.clear();
    session.outSent = 0;
    enet_peer_disconnect(session.peer, code);
}

// False means the message is malformed and is counted by the caller. A request that was understood
// but refused or ignored returns true. HandlePacket() rejects length 0, so the type byte exists.
bool RoomServer::HandleMessage(Session& session, const uint8_t* data, size_t size) {
    auto type = static_cast<MsgType>(data[0]);
    if (!session.greeted && type != MsgType::Hello) return false;
    switch (type) {
        case MsgType::Hello: return OnHello(session, data + 1, size - 1);
        case MsgType::CreateRoom: return OnCreateOrJoin(session, true, data + 1, size - 1);
        case MsgType::JoinRoom: return OnCreateOrJoin(session, false, data + 1, size - 1);
        case MsgType::LeaveRoom:
            if (size != 1) return false;
            if (session.room) {
                Report(session, "left room " + session.room->info.name);
                // Leaves before the answer is written, so the session gets LeftRoom but no notice
                // of its own departure.
                RemoveFromRoom(session);
                protocol::WriteLeftRoom(Out(session));
            }
            return true;
        case MsgType::Instantiate: return OnInstantiate(session, data + 1, size - 1);
        case MsgType::Rpc: return OnRpc(session, data + 1, size - 1);
        default: return false;
    }
}

// Accepted once per connection, so region and nickname stay fixed afterwards; the keys of a
// session's rooms are built from that region.
bool RoomServer::OnHello(Session& session, const uint8_t* data, size_t size) {
    if (session.greeted) return false;
    WireReader r(data, size);
    uint16_t version = r.U16();
    std::string_view region = r.Str(mSettings.limits.maxNameBytes);
    std::string_view nick = r.Str(mSettings.limits.maxNameBytes);
    if (!r.Ok() || !r.AtEnd()) return false;
    if (version != protocol::cVersion) {
        Kick(session, static_cast<uint32_t>(WireDisconnect::ProtocolViolation),
             "protocol version " + std::to_string(version));
        // True although the session was kicked: false would also count the greeting as a malformed
        // message.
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
    session.region = std::move(chosen);
    session.nick = std::string(nick);
    // Names the region actually chosen, so a client that sent an empty one learns where it is.
    protocol::WriteWelcome(Out(session), session.region);
    return true;
}

// Serves create and join, which differ only in the room lookup and the refusal type.
// Failed-attempt budgets are checked first, then the arguments, then which worker holds the room,
// and only then the room itself.
bool RoomServer::OnCreateOrJoin(Session& session, bool create, const uint8_t* data, size_t size) {
    WireReader r(data, size);
    std::string_view name = r.Str(mSettings.limits.maxNameBytes);
    int maxPlayers = create ? r.I32() : 0;
    if (!r.Ok() || !r.AtEnd()) return false;

    MsgType refusal = create ? MsgType::CreateFailed : MsgType::JoinFailed;
    const char* verb = create ? "create" : "join";
    // Charges the failure to the session, the address and the region. It returns true because a
    // refused request is still well formed.
    auto refuse = [&](RoomError code, const std::string& message) {
        session.joinTokens -= 1.0;
        SpendJoinFail(session);
        Report(session, std::string("refused ") + verb + " of room " + std::string(name) + ": " + message);
        protocol::WriteRefused(Out(session), refusal, code, message);
        return true;
    };

    // Refill the failed-attempt budget, then refuse outright while it is spent.
    const double now = mNow;
    // Zero or less means no refill here, whereas for the address budget it means a refill of 1e9
    // per second.
    if (mSettings.joinFailRefillSeconds > 0.0) {
        // With one attempt regained every 10 s, half a token left and 25 s gone, the result is 0.5
        // + 2.5 = 3, capped at the budget.
        session.joinTokens = std::min<double>(mSettings.joinFailBudget,
                                              session.joinTokens + (now - session.lastRefill) / mSettings.joinFailRefillSeconds);
    }
    session.lastRefill = now;
    // This refusal does not go through refuse(), so it costs no tokens and the budgets can recover
    // while the client keeps trying.
    if (session.joinTokens < 1.0 || !JoinFailBudgetsLeft(session)) {
        ++mStats.joinsRateLimited;
        Report(session, std::string("refused ") + verb + " of room " + std::string(name) + ": Too many failed attempts");
        protocol::WriteRefused(Out(session), refusal, RoomError::TooManyAttempts, "Too many failed attempts");
        return true;
    }
    if (session.room) return refuse(RoomError::NotReady, "Already in a room");
    if (name.empty()) return refuse(RoomError::InvalidArguments, "Room name length out of range");
    if (!IsPrintableName(name)) return refuse(RoomError::InvalidArguments, "Room name holds a character that is not printable");

    // Each worker knows only its own rooms, so this must come before the lookup in mRooms. Being
    // sent on to another port is not a failure and costs nothing.
    if (mWorkerPorts.size() > 1) {
        const size_t worker = WorkerOf(session.region, name, mWorkerPorts.size());
        if (worker != mWorker) {
            Report(session, std::string("moved to port ") + std::to_string(mWorkerPorts[worker]) + ", whose worker holds room " +
                                std::string(name));
            protocol::WriteMoved(Out(session), mWorkerPorts[worker]);
            return true;
        }
    }

    std::string key = RoomKey(session.region, name);
    auto it = mRooms.find(key);
    Room* room = nullptr;
    if (create) {
        if (maxPlayers < 1 || maxPlayers > mSettings.maxRoomSize)
            return refuse(RoomError::InvalidArguments, "Player limit out of range: " + std::to_string(maxPlayers));
        if (it != mRooms.end())
            return refuse(RoomError::RoomAlreadyExists, "A room named " + std::string(name) + " already exists");
        // mRooms owns the room; the plain pointer stays good after the move, because only the
        // ownership changes hands.
        auto owned = std::make_unique<Room>();
        room = owned.get();
        room->key = key;
        room->info.name = std::string(name);
        room->info.maxPlayers = maxPlayers;
        mRooms.emplace(key, std::move(owned));
        mStats.rooms = mRooms.size();
    } else {
        if (it == mRooms.end()) return refuse(RoomError::RoomDoesNotExist, "Room " + std::string(name) + " does not exist");
        room = it->second.get();
        if (static_cast<int>(room->members.size()) >= room->info.maxPlayers)
            return refuse(RoomError::RoomFull, "Room " + std::string(name) + " is full");
    }

    Player player{room->nextActor++, session.nick};
    // Applies to a new room only, since a room without members is erased.
    if (room->members.empty()) room->info.masterActor = player.actorNumber;
    // The others are told before the newcomer joins members, so it is not told of itself; it finds
    // itself in the player list of its join answer.
    for (Session* other : room->members) protocol::WritePlayer(Out(*other), MsgType::PlayerJoined, player);
    room->members.push_back(&session);
    room->info.players.push_back(player);
    session.room = room;
    session.actor = player.actorNumber;
    session.views.clear();

    Report(session, std::string(create ? "created room " : "joined room ") + room->info.name + " (" +
                        std::to_string(room->members.size()) + " of " + std::to_string(room->info.maxPlayers) + ")");
    std::vector<uint8_t>& out = Out(session);
    // The join answer has to precede the objects: a client ignores Instantiated events until
    // JoinedRoom has put it in the room.
    protocol::WriteJoined(out, room->info, player.actorNumber);
    for (const NetObjectInfo& object : room->objects) protocol::WriteInstantiated(out, object);
    return true;
}

// Records a player's new object and announces it to the room. If each actor had 1000 ids, actor 3
// could use 3001 to 3999; 3000, 4001 or a repeated 3001 would count as malformed.
bool RoomServer::OnInstantiate(Session& session, const uint8_t* data, size_t size) {
    WireReader r(data, size);
    NetObjectInfo object;
    object.viewId = r.I32();
    object.prefabName = std::string(r.Str(mSettings.limits.maxNameBytes));
    object.position = r.Vec3();
    object.rotation = r.Quat();
    // Tested before Ok(), so a non-finite pose is dropped and counted in the statistics without
    // adding to the sender's bad messages.
    if (r.NonFinite()) {
        ++mStats.nonFiniteDropped;
        return true;
    }
    if (!r.Ok() || !r.AtEnd() || object.prefabName.empty()) return false;
    if (!session.room) return true;  // left the room while this was on the way
    // Only the owner's own range of view ids, each once, and a bounded number of them.
    if (object.viewId / cViewIdsPerActor != session.actor || object.viewId % cViewIdsPerActor == 0 ||
        object.viewId <= 0 || std::find(session.views.begin(), session.views.end(), object.viewId) != session.views.end() ||
        static_cast<int>(session.views.size()) >= mSettings.maxObjectsPerPlayer)
        return false;
    // The message names no owner; it is taken from the session that sent it.
    object.ownerActor = session.actor;
    session.views.push_back(object.viewId);
    session.room->objects.push_back(object);
    for (Session* other : session.room->members)
        if (other != &session) protocol::WriteInstantiated(Out(*other), object);
    return true;
}

// Asks whether the address and the region can both afford another failure, without charging
// either.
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
    // Made on a region's first attempt. SpendJoinFail() can count on finding it, because this
    // check comes before each refusal that is charged.
    if (!region) region = std::make_unique<RegionBudget>(RegionBudget{TokenBucket(mSettings.regionJoinFailBurst, mNow)});
    if (!region->fails.Has(mNow, mSettings.regionJoinFailsPerSecond, mSettings.regionJoinFailBurst)) {
        // Warns when refusals begin, then once per interval while they last.
        if (!region->tripped || mNow - region->lastWarned >= cWarnIntervalSeconds) {
            region->lastWarned = mNow;
            Log::Warning("Rooms: refused joins in region " + session.region + ": more than " +
                         std::to_string(static_cast<int>(mSettings.regionJoinFailsPerSecond)) +
                         " failed joins per second across the server");
        }
        region->tripped = true;
        return false;
    }
    // Recovery is noticed on the next attempt, not by a timer.
    if (region->tripped) {
        region->tripped = false;
        Log::Info("Rooms: joins in region " + session.region + " are accepted again");
    }
    return true;
}

// Charges a failed attempt to the address and the region. The session's own tokens are charged
// separately, in OnCreateOrJoin().
void RoomServer::SpendJoinFail(Session& session) {
    AddressState& address = Address(session.addressHost);
    const double addressRate = mSettings.addressJoinFailRefillSeconds > 0.0 ? 1.0 / mSettings.addressJoinFailRefillSeconds : 1e9;
    address.joinFails.Spend(mNow, addressRate, mSettings.addressJoinFailBudget);
    if (auto it = mRegionBudgets.find(session.region); it != mRegionBudgets.end())
        it->second->fails.Spend(mNow, mSettings.regionJoinFailsPerSecond, mSettings.regionJoinFailBurst);
}

// Calls are charged before bytes, so a call refused for its size has still used up one call. At
// 100 calls per second with a burst of 100, a steady 300 per second has 200 refused and 100
// forgiven each second, so the debt budget lasts about one second once refusals start.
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

// Checks a call without decoding its parameters and passes the received bytes on as they are.
bool RoomServer::OnRpc(Session& session, const uint8_t* data, size_t size) {
    // Comes before any parsing, so a flood costs little work. A throttled call is not malformed,
    // hence true.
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
    // Walks over each parameter to check it against the limits and to find the true end of the
    // message.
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
    // A view counts only after its instantiate was accepted, so a client must send that before any
    // call on it.
    if (std::find(session.views.begin(), session.views.end(), viewId) == session.views.end()) return false;

    // Leaves out the two bytes in front, delivery and target: a 40-byte call relays 38 bytes.
    // WriteRpcRelay() is given the sender's actor number from the session, so receivers need not
    // take the sender's word for it.
    const uint8_t* body = data + fromView;
    size_t bodyBytes = size - fromView;
    // Calls to the others and to all are relayed alike, because the sender's client runs its own
    // receiver inside Rpc().
    for (Session* other : session.room->members) {
        if (other == &session) continue;
        protocol::WriteRpcRelay(Out(*other), delivery, session.actor, body, bodyBytes);
        ++mCallsRelayed;
    }
    return true;
}

// Does nothing outside a room, so leaving, kicking and disconnecting can all call it; a kicked
// session passes through twice.
void RoomServer::RemoveFromRoom(Session& session) {
    Room* room = session.room;
    if (!room) return;
    session.room = nullptr;
    int actor = session.actor;
    session.actor = 0;
    session.views.clear();
    std::erase(room->members, &session);
    std::erase_if(room->info.players, [&](const Player& p) { return p.actorNumber == actor; });
    std::erase_if(room->objects, [&](const NetObjectInfo& o) { return o.ownerActor == actor; });
    if (room->members.empty()) {
        mRooms.erase(room->key);
        mStats.rooms = mRooms.size();
        // The room has just been destroyed, so nothing below may run.
        return;
    }
    // Carries the number without a name; the client takes the name from its own player list.
    for (Session* other : room->members) protocol::WritePlayer(Out(*other), MsgType::PlayerLeft, {actor, {}});
    if (room->info.masterActor == actor) {
        // Players are kept in order of arrival, so the one longest in the room takes over: when 1
        // leaves a room of 1, 3 and 4, it is 3. The list cannot be empty here, because members is
        // not.
        room->info.masterActor = room->info.players.front().actorNumber;
        for (Session* other : room->members) protocol::WriteMasterChanged(Out(*other), room->info.masterActor);
    }
}

// Returns the buffer to append framed messages to and schedules the session for QueueOut(). Bytes
// put into session.out by another way might stay unsent.
std::vector<uint8_t>& RoomServer::Out(Session& session) {
    if (!session.dirty) {
        session.dirty = true;
        mDirty.push_back(&session);
    }
    return session.out;
}

// Moves buffered messages into ENet. A session whose buffer empties leaves the dirty list; one
// with bytes left goes to waiting and is tried again on the next call.
void RoomServer::QueueOut() {
    const size_t chunkLimit = protocol::PacketChunkBytes(mSettings.mtu);
    // Kicking a slow peer queues messages for its room: those land in a fresh mDirty.
    std::vector<Session*> dirty;
    dirty.swap(mDirty);
    std::vector<Session*> waiting;
    auto send = [&](Session& session, const uint8_t* data, size_t size, bool reliable) {
        if (!SendPacket(session.peer, protocol::cChannel, data, size, reliable)) ++mStats.sendFailures;
        // Marks the host for FlushSent(), which skips hosts without new packets.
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
            // The lower limit applies only to a peer not heard from for ackStallMs, the hard limit
            // to everyone. With limits of 1 and 8 MB, a peer with 2 MB queued may go on while its
            // datagrams arrive, but is dropped once it falls silent.
            const size_t queued = out.size() - session->outSent;
            // Behind because it acknowledges nothing (a dead or stalled link), not because a
            // partner sends much: senders are held to their budgets before this.
            const bool stalled = ENET_TIME_DIFFERENCE(session->peer->host->serviceTime, session->peer->lastReceiveTime) >
                                 mSettings.ackStallMs;
            if ((queued > mSettings.maxQueuedBytesPerPeer && stalled) || queued > mSettings.hardQueuedBytesPerPeer) {
                Kick(*session, static_cast<uint32_t>(WireDisconnect::TooSlow), "cannot keep up");
                // Cleared by hand, because the session has left mDirty and is not put into
                // waiting.
                session->dirty = false;
                continue;
            }
            waiting.push_back(session);
            continue;
        }
        // Cut at message boundaries, so each packet fits a datagram and stays whole.
        size_t chunk = std::min<size_t>(chunkLimit, protocol::PacketChunkBytes(session->peer->mtu));
        // Returns the offset of the first byte not sent. maxBytesPerFlush bounds each session's
        // share, so one long buffer cannot fill ENet's queue.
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
            // Erasing at the front moves everything behind it, so it waits until more than half is
            // sent. Of 10000 bytes, 6000 sent are cut off, while 4000 are just skipped through
            // outSent.
            if (start > out.size() / 2) {
                out.erase(out.begin(), out.begin() + static_cast<long>(start));
                session->outSent = 0;
            }
            waiting.push_back(session);
        }
    }
    // Appended rather than assigned, since kicks in the loop may have put other sessions into
    // mDirty.
    mDirty.insert(mDirty.end(), waiting.begin(), waiting.end());
}

void RoomServer::FlushSent() {
    // Only hosts that got packets are flushed: a flush walks the host's peers.
    for (size_t h = 0; h < mHosts.size(); ++h) {
        HostState& state = mHostStates[h];
        if (!state.sent) continue;
        state.sent = false;
        // Counts as activity, so Poll() keeps servicing this host on every pass for the next
        // second.
        state.lastEvent = mNow;  // its acknowledgements are due soon
        enet_host_flush(mHosts[h]);
    }
}

// Sends what is left and then publishes the statistics, once per pass and before a shutdown.
void RoomServer::FlushAll() {
    QueueOut();
    FlushSent();
    // Summed afresh and stored, not added to the statistics: the hosts and batches keep running
    // totals, and adding those would count the same traffic again on each pass.
    uint64_t received = 0, sent = 0, bytesIn = 0, bytesOut = 0;
    for (ENetHost* host : mHosts) {
        received += host->totalReceivedPackets;
        sent += host->totalSentPackets;
        bytesIn += host->totalReceivedData;
        bytesOut += host->totalSentData;
    }
    // Relaxed stores give a reader on another thread whole numbers, though two figures may come
    // from different passes. Messages and calls are counted in plain members and copied here,
    // which spares an atomic step for each one.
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

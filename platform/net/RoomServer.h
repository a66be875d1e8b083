// RoomServer: the room service over ENet, run by `cabin rooms` (and in-process by tests and
// benchmarks). One thread runs it: Run() loops until RequestStop(), or a caller drives Poll().
//
// Regions are namespaces of the one server. One ENet host holds at most 4,095 peers, so the
// server can listen on several consecutive ports, all sharing one table of rooms.
//
// Trust: nothing a peer sends is taken on its word. The server enforces room size and unique
// room names per region, relays a peer's calls only into its own room, only on views the peer
// owns, and stamps the sender itself. Failed joins and creates spend budgets per peer, per
// address and per region that refill over time. Every message is decoded with bounds checks and
// caps; malformed, unknown or oversized ones are dropped and counted, and a peer that keeps
// sending them is dropped.
//
// Budgets per address bound what one machine can hold or try: connections, connection attempts
// per second (counted before ENet gives a handshake a slot), failed joins. A connection must
// greet within a deadline and may not idle outside a room for long. A sender over its call
// budget is throttled and then dropped, never its receivers.
//
// The class is written in four files, one per concern: RoomServer.cpp the host loop (poll,
// slots, sweep, events), RoomAdmission.cpp admission (connect budgets, address state, greeting
// and idle deadlines), RoomRegions.cpp rooms and regions (create, join, leave, names) and
// RoomRelay.cpp the relay (calls, budgets, batching); RoomServerParts.h holds their shared types.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/net/ConnectChallenge.h"
#include "platform/net/RoomDirectory.h"
#include "platform/net/RoomTypes.h"
#include "platform/net/TokenBucket.h"
#include "platform/net/WireLimits.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace platform::net {

class DatagramBatch;
class RoomBudgets;
namespace rooms {
class LineBudget;
}
class DirectoryThread;

struct RoomServerSettings {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 7777;        // 0: any free port (each host gets its own)
    int hostCount = 1;           // hosts on port, port + 1, ...
    size_t peersPerHost = 1024;  // at most 4,095; ENet walks every slot on each send, so no more than needed
    std::vector<std::string> regions = DefaultRegions();
    std::string bestRegion = "eu";
    int maxRoomSize = 16;
    int maxObjectsPerPlayer = 16;
    WireLimits limits;
    int joinFailBudget = 10;             // failed joins and creates a peer may make at once
    double joinFailRefillSeconds = 2.0;  // the budget regains one attempt per this interval
    int badMessageLimit = 20;            // malformed messages a peer may send before it is dropped
    uint32_t peerTimeoutMs = 5000;
    // The server's keep-alive to a peer it has not heard from for this long (time-outs need
    // traffic); longer than the clients' own ping interval and a round trip, so a live client
    // is never pinged as well. A vanished client is noticed within this plus the time-out.
    uint32_t pingIntervalMs = 4500;
    // At most one pass per this many microseconds. 0 runs passes back to back (lowest latency);
    // a server with thousands of peers saves most of its CPU with a few milliseconds, since
    // every pass walks every peer slot.
    uint32_t passIntervalUs = 0;
    // Never wait for traffic: a dedicated core answers each datagram as it lands.
    bool spin = false;
    // A host that has delivered nothing but keep-alives for a second is serviced at most this
    // often (its pings, acknowledgements and time-outs are coarse anyway): each service walks
    // every connected peer of the host. A big quiet host waits longer, this many microseconds
    // per peer slot (4,000 idle peers: 120 ms), so its walks cost under a core's 1% whatever
    // its size; a 5 s time-out is still judged to within a tenth of a second or so. Much
    // longer costs more: clients resend pings acknowledged that late.
    uint32_t quietHostServiceMs = 20;
    uint32_t quietHostServiceUsPerPeer = 30;
    uint32_t quietHostServiceMaxMs = 100;
    // Datagram size. 0 keeps ENet's default (1,392, safe on any path); loopback and LANs that
    // allow it can take up to 4,096, which cuts the datagrams (the main cost) by about three.
    uint32_t mtu = 0;
    // Socket buffers of each host. ENet's 256 KiB receive buffer holds a few milliseconds of a
    // thousand rooms' traffic, so one long pass overflows it and the kernel drops datagrams
    // (reliable ones then cost a resend, Latest ones are lost). The kernel caps it at
    // net.core.rmem_max / wmem_max.
    int socketBufferBytes = 8 * 1024 * 1024;
    // Datagrams read with one recvmmsg and sent with one sendmmsg per host and pass instead of
    // a system call each (DatagramBatch.h); off, ENet makes its own calls.
    bool batchDatagrams = true;
    size_t maxBytesPerFlush = 48 * 1024;          // handed to ENet per peer per pass (its window is 64 KiB)
    // A peer further behind than this that has acknowledged nothing for ackStallMs is dropped
    // (a real slow link); past hardQueuedBytesPerPeer it is dropped whatever it acknowledges.
    size_t maxQueuedBytesPerPeer = 4 * 1024 * 1024;
    uint32_t ackStallMs = 1000;
    size_t hardQueuedBytesPerPeer = 32 * 1024 * 1024;

    // Per address. A household's VR device and phone share one; a venue's LAN needs TrustLan().
    int maxConnectionsPerAddress = 8;       // connections and handshakes in progress
    double connectAttemptsPerSecond = 4.0;  // connection requests per address, after a burst
    int connectAttemptBurst = 16;
    int addressJoinFailBudget = 20;             // failed joins and creates from one address at once
    double addressJoinFailRefillSeconds = 2.0;  // that budget regains one attempt per this interval
    // Per IPv4 /24: many addresses of one network guessing or holding slots together. Creates
    // spend only their own address's budget: a name is drawn at random, so a create fails
    // only by rare chance, and others' failures never turn an honest create away.
    int maxConnectionsPerBlock = 64;
    int blockJoinFailBudget = 40;
    double blockJoinFailRefillSeconds = 1.0;
    // Over-budget creates and joins from one connection, past which it is dropped.
    int overBudgetRequestLimit = 50;
    // A connection that has not greeted by then is dropped (handshakes too); one that sits
    // outside a room this long is dropped.
    double greetingTimeoutSeconds = 5.0;
    double idleOutsideRoomSeconds = 120.0;
    // Per sender: generous for every call of a 90 Hz device (four streamed calls a frame plus
    // moving items). Over it calls are dropped; far over it for a second, the sender is dropped.
    double callsPerSecond = 3000.0;
    int callBurst = 3000;
    double callBytesPerSecond = 512.0 * 1024;
    double callByteBurst = 512.0 * 1024;

    // The secret of the connection challenge's cookies; unset, the server draws its own. The
    // workers of one process share one, so a cookie made by any is good at all.
    std::optional<ConnectCookies::Secret> cookieSecret;
    // Challenge answers per second at most: a flood of requests costs at most this many sends.
    double challengeAnswersPerSecond = 20000.0;

    // The per-address and per-network budgets; the workers of one process share one object
    // (RoomWorkers sets it). Unset, the server makes its own at Start.
    std::shared_ptr<RoomBudgets> budgets;
    // The directory (redis://HOST:PORT[/DB]) shared with the other servers of the region: room
    // names are claimed there and a create or join of a room another server holds moves the
    // client to it. Empty: this server holds every room of its regions alone.
    std::string directory;
    // This server's address as clients reach it, told to clients moved here (the bind address
    // when empty; needed when binding every address).
    std::string advertise;
    double directoryLeaseSeconds = 3.0;
    uint32_t directoryTimeoutMs = 250;  // a directory call's answer: past it, the directory is down

    // Lifts the per-address budgets, for venues where many players share one address.
    void TrustLan();
    // Told one line for each connect, room created, joined or left, refused create or join (with
    // the reason) and disconnect or drop; unset, the server says nothing of them.
    std::function<void(const std::string&)> report;
};

struct RoomServerStats {
    std::atomic<uint64_t> peersConnected{0};
    std::atomic<uint64_t> rooms{0};
    std::atomic<uint64_t> messagesReceived{0};
    std::atomic<uint64_t> callsRelayed{0};  // deliveries: one call to two others counts two
    std::atomic<uint64_t> malformedDropped{0};
    std::atomic<uint64_t> nonFiniteDropped{0};
    std::atomic<uint64_t> peersDroppedForAbuse{0};
    std::atomic<uint64_t> joinsRateLimited{0};  // refused by a failed-join budget (peer, address or region)
    std::atomic<uint64_t> connectionsRefused{0};  // connection requests over an address's budgets
    std::atomic<uint64_t> challengesAnswered{0};
    std::atomic<uint64_t> challengesUnanswered{0};  // over the answers' budget
    std::atomic<uint64_t> connectsWithoutCookie{0};
    std::atomic<uint64_t> roomsReclaimed{0};  // waiting rooms closed to give a full host a slot  // connection requests without a cookie of ours, dropped unseen
    std::atomic<uint64_t> handshakesExpired{0};   // handshakes never completed, slot freed
    std::atomic<uint64_t> peersDroppedIdle{0};    // no greeting in time, or idle outside a room
    std::atomic<uint64_t> callsThrottled{0};      // calls over their sender's budget, not relayed
    std::atomic<uint64_t> sendFailures{0};        // packets ENet would not queue (freed)
    std::atomic<uint64_t> timeouts{0};
    std::atomic<uint64_t> polls{0};
    std::atomic<uint64_t> datagramsReceived{0};
    std::atomic<uint64_t> datagramsSent{0};
    std::atomic<uint64_t> bytesReceived{0};
    std::atomic<uint64_t> bytesSent{0};
    // Kernel calls that read or sent datagrams, when they are batched (datagrams per read near
    // 64: the server is saturated, reading a full batch each time).
    std::atomic<uint64_t> datagramReads{0};
    std::atomic<uint64_t> datagramWrites{0};
    std::atomic<uint64_t> datagramsLostOnSend{0};  // refused by the kernel (its send buffer full)
    std::atomic<uint64_t> directoryBusy{0};  // creates and joins refused while the directory was away
    std::atomic<uint64_t> movedAway{0};      // creates and joins sent to another server or worker
    std::atomic<uint64_t> roomsLost{0};      // rooms closed since another server holds their name now
};

class RoomServer {
public:
    explicit RoomServer(RoomServerSettings settings = {});
    ~RoomServer();  // Shutdown()
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Binds the hosts; false (logged) when a port cannot be bound or the settings are invalid.
    bool Start();
    // One pass of the loop: receive and handle everything waiting, then send what was queued.
    // Waits up to waitMs for traffic first; while every host is quiet, until the next host's
    // turn (at most 0.1 s).
    void Poll(uint32_t waitMs);
    // Polls until RequestStop(), then shuts down.
    void Run();
    void RequestStop() { mStopRequested.store(true); }  // from any thread
    // Tells every peer the server is going and closes the hosts.
    void Shutdown();
    // Closes the hosts without a word to the peers, as if the process died (fault tests).
    void Abandon();

    // One worker of several (`cabin rooms --threads N`): each room belongs to the worker its
    // region and name hash to, so both players of a room meet on one thread. A create or join
    // of another worker's room is answered with that worker's port (ports[i] is worker i's
    // first port). Set before traffic; one worker, or none, serves every room itself.
    // loads[i] is worker i's stats: a new client is sent to the least busy worker.
    void SetWorkers(std::vector<uint16_t> ports, size_t self, std::vector<const RoomServerStats*> loads = {});
    // The worker that holds a room, among count.
    static size_t WorkerOf(std::string_view region, std::string_view name, size_t count);

    bool Running() const { return !mHosts.empty(); }
    const std::vector<uint16_t>& Ports() const { return mPorts; }
    const RoomServerStats& Stats() const { return mStats; }
    const RoomServerSettings& Settings() const { return mSettings; }

private:
    struct Session;
    struct Room;
    struct AddressState;

    void HandleEvent(_ENetEvent& event);
    void HandlePacket(Session& session, const uint8_t* data, size_t size);
    // One message; false when it was malformed.
    bool HandleMessage(Session& session, const uint8_t* data, size_t size);
    bool OnHello(Session& session, const uint8_t* data, size_t size);
    bool OnCreateOrJoin(Session& session, bool create, const uint8_t* data, size_t size);
    bool OnInstantiate(Session& session, const uint8_t* data, size_t size);
    bool OnRpc(Session& session, const uint8_t* data, size_t size);
    void Malformed(Session& session, const char* what);
    void RemoveFromRoom(Session& session);
    // Sends a create or join on to the server that holds (or is to make) its room.
    void MoveToServer(Session& session, bool create, const std::string& host, uint16_t port, std::string_view name);
    // The directory's answers: the creates and joins that waited for them go on; the rooms
    // whose names another server holds now are closed.
    void ServeDirectoryAnswers();
    // A create or join as the directory placed it: made or joined here, moved on, or refused.
    void Placed(Session& session, bool create, std::string_view name, int maxPlayers, const RoomDirectory::Place& place);
    // The room made or joined here, or the refusal.
    bool MakeOrJoin(Session& session, bool create, std::string_view name, int maxPlayers);
    // Refuses a create or join; a failed attempt unless the directory was away.
    bool Refuse(Session& session, bool create, std::string_view name, RoomError code, const std::string& message);
    void Kick(Session& session, uint32_t code, const std::string& why);
    static int Intercept(_ENetHost* host, _ENetEvent* event);
    // A datagram that asks for a new connection; false to drop it unseen by ENet.
    bool AdmitConnectRequest(_ENetHost* host, uint32_t addressHost, uint32_t connectId);
    // A full host gives back the slot of the oldest room still waiting for its second player
    // (its owner is told why); false when no room waits.
    bool ReclaimWaitingRoom(size_t host);
    // Answers a challenge request with a cookie for its sender, keeping nothing.
    void AnswerChallenge(_ENetHost* host);
    // The port a new client should connect to: the least busy worker's, or this server's host
    // with the fewest peers.
    uint16_t ConnectPort(const _ENetHost* asked) const;
    bool SpendCallBudget(Session& session, size_t bytes);
    // Spends a failed join from the session's address and region; false when a budget was spent already.
    bool JoinFailBudgetsLeft(Session& session, bool create);
    void SpendJoinFail(Session& session);
    // Drops handshakes and connections past their deadlines, forgets quiet addresses.
    void Sweep();
    // Drops a connection outside a room that has not greeted in time or has idled too long.
    void EnforceDeadlines(Session& session);
    AddressState& Address(uint32_t host);
    // A warning about an address, at most once per interval per kind; the rest are counted.
    void WarnAddress(AddressState& state, int kind, const std::string& text);
    void Report(const Session& session, const std::string& what) const;
    std::vector<uint8_t>& Out(Session& session);
    // Hands queued output to ENet; FlushAll also sends it on every host that got some.
    void QueueOut();
    void FlushSent();
    void FlushAll();
    // ENet walks host->peerCount slots per service: grow it when a connection needs a slot,
    // shrink it past free slots at the top.
    void GrowSlots(size_t host);
    void ShrinkSlots(size_t host);
    size_t HostIndex(const _ENetHost* host) const;
    void CloseHosts(bool notify);
    bool StartDirectory();

    RoomServerSettings mSettings;
    RoomServerStats mStats;
    // Counted per message and per call: plain here, published to mStats once per pass (an
    // atomic add on each was a fifth of relaying a call).
    uint64_t mMessagesReceived = 0;
    uint64_t mCallsRelayed = 0;
    std::vector<_ENetHost*> mHosts;
    std::vector<std::unique_ptr<DatagramBatch>> mBatches;  // per host, when batching
    std::vector<uint16_t> mPorts;
    std::vector<uint16_t> mWorkerPorts;  // empty: this server holds every room
    std::vector<const RoomServerStats*> mWorkerLoads;
    std::unique_ptr<ConnectCookies> mCookies;  // made at Start, on the server's thread
    TokenBucket mChallengeAnswers;
    size_t mWorker = 0;
    std::unordered_map<std::string, std::unique_ptr<Room>> mRooms;  // region + '\0' + name
    std::unique_ptr<DirectoryThread> mDirectory;
    struct DirectoryWait;
    std::unordered_map<uint64_t, DirectoryWait> mDirectoryWaits;  // by ticket
    std::string mAdvertised;  // this server's host as the directory tells clients
    std::vector<Session*> mDirty;  // sessions with queued output
    std::unordered_map<uint32_t, std::unique_ptr<AddressState>> mAddresses;  // warnings said per address
    std::shared_ptr<RoomBudgets> mBudgets;
    struct RegionBudget;
    std::unordered_map<std::string, std::unique_ptr<RegionBudget>> mRegionBudgets;
    // Report lines and kicks under load: said up to a budget, the rest counted (RoomServerParts.h).
    mutable std::unique_ptr<rooms::LineBudget> mReportLines;
    std::unique_ptr<rooms::LineBudget> mKickLines;
    double mLastLineSummary = 0.0;
    void SummariseUnsaidLines();
    std::vector<std::vector<double>> mHandshakeSeen;  // per host and slot: when a handshake was first seen
    // Per host: the slots ENet was given (its peerCount is kept to the used ones, since it
    // walks that many on every service), when it last delivered an event, when it is next due.
    struct HostState {
        size_t capacity = 0;
        double lastEvent = 0.0;
        double nextService = 0.0;
        bool sent = false;  // packets handed to ENet since its last service
    };
    std::vector<HostState> mHostStates;
    double mNow = 0.0;        // the clock, read once per batch
    double mNextSweep = 0.0;
    size_t mSweepHost = 0;  // the host the next sweep walks
    uint64_t mUnwarnedHandshakes = 0;
    double mLastHandshakeWarning = -1e9;
    std::atomic<bool> mStopRequested{false};
    bool mLibrary = false;
    bool mBusy = false;  // the last pass handled events
    double mLastPass = 0.0;
};

}  // namespace platform::net

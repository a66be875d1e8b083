#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <random>

#include "net_platform/EnetTestSupport.h"
#include "net_platform/LossyLink.h"
#include "net_platform/RoomRecorder.h"
#include "platform/net/EnetLibrary.h"
#include "platform/net/Protocol.h"

using namespace platform::net;
using namespace std::chrono_literals;
using cabin::test::ClientSettings;
using cabin::test::PumpUntil;
using cabin::test::RawPeer;
using cabin::test::RoomRecorder;
using cabin::test::ServerThread;

namespace {

RoomServerSettings TestServerSettings() {
    RoomServerSettings s;
    s.port = 0;
    s.peerTimeoutMs = 600;
    return s;
}

// Two clients in one room, each with its networked object and receivers for both.
struct Pair {
    explicit Pair(uint16_t port, uint32_t timeoutMs = 2000)
        : a(ClientSettings(port, "actor", timeoutMs)),
          b(ClientSettings(port, "director", timeoutMs)),
          recA(a),
          recB(b) {}

    bool Meet(const char* room = "EU417", int size = 2) {
        if (!a.Connect("eu") || !b.Connect("")) return false;
        if (!PumpUntil({&a, &b}, [&] { return a.IsConnected() && b.IsConnected(); })) return false;
        a.CreateRoom(room, size);
        if (!PumpUntil({&a}, [&] { return a.InRoom(); })) return false;
        b.JoinRoom(room);
        if (!PumpUntil({&a, &b}, [&] { return b.InRoom() && a.CurrentRoom().players.size() == 2; })) return false;
        viewA = a.Instantiate("NetworkedPlayer", {1, 2, 3}, glm::quat(1, 0, 0, 0));
        viewB = b.Instantiate("NetworkedPlayer", {0, 0, 0}, glm::quat(1, 0, 0, 0));
        for (RoomRecorder* r : {&recA, &recB}) {
            r->Listen(viewA);
            r->Listen(viewB);
        }
        bool seen = PumpUntil({&a, &b}, [&] {
            return recA.Has("object " + std::to_string(viewB) + " NetworkedPlayer") &&
                   recB.Has("object " + std::to_string(viewA) + " NetworkedPlayer");
        });
        recA.Take();
        recB.Take();
        return seen;
    }

    EnetRoomClient a;
    EnetRoomClient b;
    RoomRecorder recA;
    RoomRecorder recB;
    int viewA = 0;
    int viewB = 0;
};

bool SameParams(const RpcParams& x, const RpcParams& y) { return x == y; }

TEST(EnetRoom, TwoClientsExchangeEveryParameterShape) {
    ServerThread server(TestServerSettings());
    ASSERT_TRUE(server.Start());
    Pair p(server.Port());
    ASSERT_TRUE(p.Meet());
    EXPECT_EQ(p.a.ConnectedRegion(), "eu");
    EXPECT_EQ(p.b.ConnectedRegion(), "eu");  // the server's best region
    EXPECT_TRUE(p.a.IsMasterClient());

    // One call of each shape the game's calls use; enums travel as int32.
    struct Call {
        const char* method;
        RpcTarget target;
        RpcParams params;
    };
    const std::vector<Call> calls = {
        {"SendSyncGameState", RpcTarget::Others, {int32_t(7)}},
        {"SendSyncTriggerId", RpcTarget::All, {std::string("Fog_Kitchen")}},
        {"SendSyncActorData", RpcTarget::All, {glm::vec3(1.5f, -2.25f, 1e-7f), glm::vec3(0, 359.5f, -90), int32_t(2)}},
        {"SendSyncItemData", RpcTarget::Others, {std::string("Torch"), glm::vec3(-0.f, 3, 4), glm::vec3(5, 6, 7)}},
        {"SendSyncKeyPositions", RpcTarget::All, {std::vector<glm::vec3>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}},
        {"SendSyncKeyState", RpcTarget::All, {int32_t(-2147483647 - 1), int32_t(2147483647)}},
        {"SendSyncDoorKnock", RpcTarget::All, {}},
        {"SendSyncDoorOpen", RpcTarget::Others, {std::string("Front"), true, false}},
        {"SendSyncAnimState", RpcTarget::Others, {std::string(""), std::string("caf\xc3\xa9 \x01 tab\t")}},
        {"Empty array", RpcTarget::Others, {std::vector<glm::vec3>{}}},
        {"At the caps", RpcTarget::Others, {std::string(256, 'z'), std::vector<glm::vec3>(64, glm::vec3(0.5f))}},
    };
    size_t allCount = 0;
    for (const Call& c : calls) {
        ASSERT_TRUE(p.a.Rpc(p.viewA, c.method, c.target, c.params)) << c.method;
        if (c.target == RpcTarget::All) ++allCount;
    }
    // All calls ran on the sender inside Rpc().
    ASSERT_EQ(p.recA.calls.size(), allCount);
    ASSERT_TRUE(PumpUntil({&p.a, &p.b}, [&] { return p.recB.calls.size() == calls.size(); }));
    for (size_t i = 0; i < calls.size(); ++i) {
        const RpcCall& got = p.recB.calls[i];
        EXPECT_EQ(got.method, calls[i].method);
        EXPECT_EQ(got.senderActor, 1);
        EXPECT_EQ(got.viewId, p.viewA);
        EXPECT_TRUE(SameParams(got.params, calls[i].params)) << calls[i].method;
    }
    // -0 keeps its sign bit through the wire.
    EXPECT_TRUE(std::signbit(std::get<glm::vec3>(p.recB.calls[3].params[1]).x));

    // And the other way, in order, many per frame.
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(p.b.Rpc(p.viewB, "Seq", RpcTarget::Others, {int32_t(i)}));
    size_t before = p.recA.calls.size();
    ASSERT_TRUE(PumpUntil({&p.a, &p.b}, [&] { return p.recA.calls.size() == before + 500; }));
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(std::get<int32_t>(p.recA.calls[before + i].params[0]), i);
        EXPECT_EQ(p.recA.calls[before + i].senderActor, 2);
    }
    EXPECT_EQ(server.server.Stats().malformedDropped.load(), 0u);
}

TEST(EnetRoom, RoomRulesAreEnforced) {
    RoomServerSettings settings = TestServerSettings();
    settings.joinFailBudget = 4;
    settings.joinFailRefillSeconds = 60.0;
    ServerThread server(settings);
    ASSERT_TRUE(server.Start());
    Pair p(server.Port());
    ASSERT_TRUE(p.Meet("FULL", 2));

    EnetRoomClient c(ClientSettings(server.Port(), "third"));
    RoomRecorder recC(c);
    ASSERT_TRUE(c.Connect("eu"));
    ASSERT_TRUE(PumpUntil({&c}, [&] { return c.IsConnected(); }));
    auto attempt = [&](bool create, const char* name) {
        recC.Take();
        bool sent = create ? c.CreateRoom(name, 2) : c.JoinRoom(name);
        EXPECT_TRUE(sent);
        PumpUntil({&p.a, &p.b, &c}, [&] { return c.State() != ClientState::Joining; });
        auto lines = recC.Take();
        return lines.empty() ? std::string("nothing") : lines.back();
    };
    EXPECT_EQ(attempt(false, "FULL"), "join failed 2");
    EXPECT_EQ(attempt(true, "FULL"), "create failed 4");
    EXPECT_EQ(attempt(false, "NONE"), "join failed 3");
    EXPECT_EQ(attempt(true, ""), "create failed 5");
    // The budget of four failures is spent: even a valid create is turned away now.
    EXPECT_EQ(attempt(true, "FREE"), "create failed 6");
    EXPECT_EQ(server.server.Stats().joinsRateLimited.load(), 1u);
    // The two inside heard nothing of it.
    EXPECT_TRUE(p.recA.Take().empty());
    EXPECT_TRUE(p.recB.Take().empty());
    EXPECT_EQ(p.a.CurrentRoom().players.size(), 2u);

    // A region is a namespace: the same name is free elsewhere, and unknown regions are refused.
    EnetRoomClient d(ClientSettings(server.Port(), "fourth"));
    RoomRecorder recD(d);
    d.Connect("us");
    ASSERT_TRUE(PumpUntil({&d}, [&] { return d.IsConnected(); }));
    d.CreateRoom("FULL", 2);
    ASSERT_TRUE(PumpUntil({&d}, [&] { return d.InRoom(); }));
    EnetRoomClient e(ClientSettings(server.Port(), "fifth"));
    RoomRecorder recE(e);
    e.Connect("mars");
    ASSERT_TRUE(PumpUntil({&e}, [&] { return recE.Has("disconnected InvalidRegion"); }));
}

TEST(EnetRoom, ServerStampsSenderAndKeepsCallsInTheirRoom) {
    RoomServerSettings settings = TestServerSettings();
    settings.badMessageLimit = 1000;
    ServerThread server(settings);
    ASSERT_TRUE(server.Start());
    Pair p(server.Port());
    ASSERT_TRUE(p.Meet("ROOM", 3));

    // A hand-made client in the same room that tries to speak for others.
    RawPeer raw;
    ASSERT_TRUE(raw.Connect(server.Port()));
    std::vector<uint8_t> out;
    protocol::WriteHello(out, "eu", "raw");
    protocol::WriteJoinRoom(out, "ROOM");
    raw.Send(out);
    ASSERT_TRUE(PumpUntil({&p.a, &p.b}, [&] {
        raw.Pump([] { return true; }, 1ms);
        return p.a.CurrentRoom().players.size() == 3;
    }));
    const int rawActor = 3;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    out.clear();
    NetObjectInfo own{rawActor * cViewIdsPerActor + 1, 0, "P", {}, glm::quat(1, 0, 0, 0)};
    NetObjectInfo stolen{1 * cViewIdsPerActor + 5, 0, "P", {}, glm::quat(1, 0, 0, 0)};
    protocol::WriteInstantiate(out, own);
    protocol::WriteInstantiate(out, stolen);                                                    // not its range
    protocol::WriteRpc(out, RpcTarget::Others, p.viewA, "Spoof", {int32_t(1)});                 // a's view
    protocol::WriteRpc(out, RpcTarget::Others, own.viewId, "NaN", {glm::vec3(nan, 0, 0)});      // non-finite
    size_t badDelivery = out.size() + protocol::cFrameHeaderBytes + 1;
    protocol::WriteRpc(out, RpcTarget::Others, own.viewId, "BadDelivery", {int32_t(1)});
    out[badDelivery] = 2;                                                                         // no such delivery
    protocol::WriteRpc(out, RpcTarget::Others, own.viewId, "Fine", {int32_t(42)});
    raw.Send(out);
    p.recA.Listen(own.viewId);
    p.recB.Listen(own.viewId);
    ASSERT_TRUE(PumpUntil({&p.a, &p.b}, [&] {
        raw.Pump([] { return true; }, 1ms);
        return p.recA.Has("call Fine from 3") && p.recB.Has("call Fine from 3");
    }));
    for (RoomRecorder* r : {&p.recA, &p.recB}) {
        EXPECT_FALSE(r->Has("call Spoof from 3"));
        EXPECT_FALSE(r->Has("call Spoof from 1"));
        EXPECT_FALSE(r->Has("call NaN from 3"));
        EXPECT_FALSE(r->Has("call BadDelivery from 3"));
        EXPECT_FALSE(r->Has("object " + std::to_string(stolen.viewId) + " P"));
    }
    EXPECT_EQ(server.server.Stats().nonFiniteDropped.load(), 1u);
    EXPECT_EQ(server.server.Stats().malformedDropped.load(), 3u);  // the stolen view, the spoof, the delivery
}

// Latest calls travel unreliable on the reliable calls' channel: one may be lost, but none
// arrives ahead of a reliable call sent before it or behind one sent after it.
TEST(EnetRoom, LatestCallsKeepTheirPlaceAmongReliableCalls) {
    ServerThread server(TestServerSettings());
    ASSERT_TRUE(server.Start());
    Pair p(server.Port());
    ASSERT_TRUE(p.Meet());

    // Each frame: a reliable call big enough to span datagrams, then a few Latest ones.
    const std::vector<glm::vec3> bulk(64, glm::vec3(1, 2, 3));
    std::vector<std::pair<std::string, int32_t>> sent;
    const int frames = 60;
    for (int f = 0; f < frames; ++f) {
        ASSERT_TRUE(p.a.Rpc(p.viewA, "Event", RpcTarget::Others, {int32_t(f), bulk, bulk}));
        sent.emplace_back("Event", f);
        for (int k = 0; k < 3; ++k) {
            int32_t n = f * 3 + k;
            ASSERT_TRUE(p.a.Rpc(p.viewA, "Pose", RpcTarget::All, {glm::vec3(0, 1, 0), n}, RpcDelivery::Latest));
            sent.emplace_back("Pose", n);
        }
        p.a.Service();
        p.b.Service();
    }
    ASSERT_TRUE(PumpUntil({&p.a, &p.b}, [&] {
        int events = 0;
        for (const RpcCall& c : p.recB.calls) events += c.method == "Event";
        return events == frames;
    }));
    PumpUntil({&p.a, &p.b}, [] { return false; }, 100ms);  // any Latest call still on the way

    // What b got is what a sent, in a's order, with every reliable call and only Latest ones missing.
    size_t next = 0;
    int latestReceived = 0;
    for (const RpcCall& c : p.recB.calls) {
        int32_t n = c.method == "Event" ? std::get<int32_t>(c.params[0]) : std::get<int32_t>(c.params[1]);
        while (next < sent.size() && sent[next] != std::make_pair(c.method, n)) {
            EXPECT_NE(sent[next].first, "Event") << "reliable call " << sent[next].second << " skipped";
            ++next;
        }
        ASSERT_LT(next, sent.size()) << c.method << " " << n << " arrived out of order";
        ++next;
        latestReceived += c.method == "Pose";
    }
    EXPECT_GT(latestReceived, 0);
    // All runs the sender's own receiver at once, Latest or not.
    int ownPoses = 0;
    for (const RpcCall& c : p.recA.calls) ownPoses += c.method == "Pose";
    EXPECT_EQ(ownPoses, frames * 3);
}

// Over a link with loss and a round trip longer than the gap between reliable calls, ENet lost
// count of what waited unread (the Latest calls it dropped once a reliable call resent late
// made them stale) until an end refused every datagram and the other timed out; a client's
// own frames and the server's sweep count it afresh.
TEST(EnetRoom, LossAndReorderingKeepTheConnectionAndEveryReliableCall) {
    RoomServerSettings settings = TestServerSettings();
    settings.peerTimeoutMs = 2000;
    ServerThread server(settings);
    ASSERT_TRUE(server.Start());
    cabin::test::LossyLink link({server.Port(), 5, 40, 10, 7});
    Pair p(link.Port());
    ASSERT_TRUE(p.Meet());

    // Both send a pose every few milliseconds and the VR side a reliable call too (as while it
    // holds something), for three seconds: without the recount an end refused everything
    // within about one, though what truly waits stays a fraction of ENet's limit.
    const std::vector<glm::vec3> pose(24, glm::vec3(0.5f));
    int events = 0;
    const auto until = std::chrono::steady_clock::now() + 3s;
    for (int tick = 0; std::chrono::steady_clock::now() < until; ++tick) {
        p.a.Rpc(p.viewA, "Pose", RpcTarget::Others, {pose, int32_t(tick)}, RpcDelivery::Latest);
        p.b.Rpc(p.viewB, "Pose", RpcTarget::Others, {pose, int32_t(tick)}, RpcDelivery::Latest);
        ASSERT_TRUE(p.a.Rpc(p.viewA, "Event", RpcTarget::Others, {int32_t(events++)}));
        PumpUntil({&p.a, &p.b}, [] { return false; }, 2ms);
    }
    // The last resends back off over a lossy link, the more so on a loaded machine: time enough
    // for them, and the connection must hold meanwhile.
    ASSERT_TRUE(PumpUntil({&p.a, &p.b}, [&] {
        int got = 0;
        for (const RpcCall& c : p.recB.calls) got += c.method == "Event";
        return got == events || !p.a.InRoom() || !p.b.InRoom();
    }, 30s)) << "dropped " << link.Dropped() << ", overtaken " << link.Overtaken();
    int got = 0;
    for (const RpcCall& c : p.recB.calls) got += c.method == "Event";
    ASSERT_EQ(got, events) << "the connection was lost; dropped " << link.Dropped() << ", overtaken " << link.Overtaken();
    int next = 0;
    for (const RpcCall& c : p.recB.calls) {
        if (c.method != "Event") continue;
        EXPECT_EQ(std::get<int32_t>(c.params[0]), next++);
    }
    for (RoomRecorder* r : {&p.recA, &p.recB}) {
        for (const std::string& line : r->lines) EXPECT_EQ(line.find("disconnected"), std::string::npos) << line;
    }
    EXPECT_TRUE(p.a.InRoom() && p.b.InRoom());
    EXPECT_GT(link.Dropped(), 0u);
    EXPECT_GT(link.Overtaken(), 0u);
}

TEST(EnetRoom, MalformedFloodLeavesTheRoomServing) {
    RoomServerSettings settings = TestServerSettings();
    settings.badMessageLimit = 20;
    ServerThread server(settings);
    ASSERT_TRUE(server.Start());
    Pair p(server.Port());
    ASSERT_TRUE(p.Meet());

    // Raw datagrams of garbage at the server's port.
    int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server.Port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::mt19937 rng(7);
    std::vector<uint8_t> junk(1500);
    for (int i = 0; i < 5000; ++i) {
        size_t n = 1 + rng() % junk.size();
        for (size_t k = 0; k < n; ++k) junk[k] = static_cast<uint8_t>(rng());
        ::sendto(sock, junk.data(), n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    ::close(sock);

    // And a proper ENet peer that sends nonsense messages until it is dropped.
    RawPeer abuser;
    ASSERT_TRUE(abuser.Connect(server.Port()));
    std::vector<std::vector<uint8_t>> bad = {
        {0x05, 0x00, 0x06, 0x00},                    // Rpc before Hello, and truncated
        {0xff, 0xff, 0x01},                          // length beyond the packet
        {0x00, 0x00},                                // empty message
        {0x01, 0x00, 0xee},                          // unknown type
        {0x09, 0x00, 0x01, 0x01, 0x00, 0x05, 0x00},  // Hello with a string longer than the message
    };
    for (int round = 0; round < 10; ++round)
        for (const auto& b : bad) abuser.Send(b);
    ASSERT_TRUE(abuser.Pump([&] { return abuser.disconnected; }));
    EXPECT_EQ(abuser.disconnectCode, static_cast<uint32_t>(protocol::WireDisconnect::ProtocolViolation));
    EXPECT_EQ(server.server.Stats().peersDroppedForAbuse.load(), 1u);
    EXPECT_GT(server.server.Stats().malformedDropped.load(), 20u);

    // The room is untouched and still carries calls both ways.
    ASSERT_TRUE(p.a.Rpc(p.viewA, "After", RpcTarget::Others, {std::string("flood")}));
    ASSERT_TRUE(p.b.Rpc(p.viewB, "After", RpcTarget::Others, {std::string("flood")}));
    ASSERT_TRUE(PumpUntil({&p.a, &p.b}, [&] { return p.recA.Has("call After from 2") && p.recB.Has("call After from 1"); }));
    EXPECT_TRUE(p.a.InRoom());
    EXPECT_TRUE(p.b.InRoom());
}

TEST(EnetRoom, KilledServerIsReportedAsATimeoutByBothClients) {
    ServerThread server(TestServerSettings());
    ASSERT_TRUE(server.Start());
    Pair p(server.Port(), 800);
    ASSERT_TRUE(p.Meet());
    server.Kill();
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil({&p.a, &p.b}, [&] {
        return p.recA.Has("disconnected ClientTimeout") && p.recB.Has("disconnected ClientTimeout");
    }, 5000ms));
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, 3000ms);  // the time-out (800 ms) plus a ping interval and some slack
    EXPECT_EQ(p.a.State(), ClientState::Disconnected);
    // The copies went with the room.
    EXPECT_TRUE(p.recA.Has("destroyed " + std::to_string(p.viewB)));
}

TEST(EnetRoom, SilentPeerIsReportedAsLeftAndServerShutdownAsDisconnect) {
    ServerThread server(TestServerSettings());  // peers time out after 600 ms
    ASSERT_TRUE(server.Start());
    EnetRoomClient a(ClientSettings(server.Port(), "a"));
    RoomRecorder recA(a);
    a.Connect("eu");
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.IsConnected(); }));
    a.CreateRoom("R", 2);
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.InRoom(); }));

    RawPeer crashed;
    ASSERT_TRUE(crashed.Connect(server.Port()));
    std::vector<uint8_t> out;
    protocol::WriteHello(out, "eu", "crashed");
    protocol::WriteJoinRoom(out, "R");
    crashed.Send(out);
    ASSERT_TRUE(PumpUntil({&a}, [&] {
        crashed.Pump([] { return true; }, 1ms);
        return recA.Has("player joined 2");
    }));
    crashed.Vanish();
    ASSERT_TRUE(PumpUntil({&a}, [&] { return recA.Has("player left 2"); }, 4000ms));
    EXPECT_TRUE(a.InRoom());
    EXPECT_EQ(server.server.Stats().timeouts.load(), 1u);

    server.Stop();  // orderly: peers are told
    ASSERT_TRUE(PumpUntil({&a}, [&] { return recA.Has("disconnected ServerDisconnect"); }));
}

TEST(EnetRoom, ClientDisconnectAndUnreachableServer) {
    ServerThread server(TestServerSettings());
    ASSERT_TRUE(server.Start());
    Pair p(server.Port());
    ASSERT_TRUE(p.Meet());
    p.b.Disconnect();
    EXPECT_EQ(p.b.State(), ClientState::Disconnecting);
    ASSERT_TRUE(PumpUntil({&p.a, &p.b}, [&] {
        return p.recB.Has("disconnected ClientDisconnect") && p.recA.Has("player left 2");
    }));
    // Reconnect and rejoin the same room.
    ASSERT_TRUE(p.b.Connect("eu"));
    ASSERT_TRUE(PumpUntil({&p.b}, [&] { return p.b.IsConnected(); }));
    p.b.JoinRoom("EU417");
    ASSERT_TRUE(PumpUntil({&p.a, &p.b}, [&] { return p.b.InRoom(); }));
    EXPECT_EQ(p.b.LocalActorNumber(), 3);

    // Nobody listens on this port.
    EnetRoomClient lost(ClientSettings(1, "lost", 500));
    RoomRecorder recLost(lost);
    ASSERT_TRUE(lost.Connect("eu"));
    ASSERT_TRUE(PumpUntil({&lost}, [&] { return recLost.Has("disconnected ConnectFailed"); }));
}

// The real executable, as a child process, killed mid-room.
TEST(EnetRoom, CabinRoomsProcess) {
    std::filesystem::path exe = std::filesystem::path(CABIN_BINARY_DIR) / "cabin";
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << "cabin executable not built";
    // A free port: bind one, let it go, hand it to the child.
    int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
    uint16_t port = ntohs(addr.sin_port);
    ::close(probe);

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string portText = std::to_string(port);
        ::execl(exe.c_str(), "cabin", "rooms", "--port", portText.c_str(), "--bind", "127.0.0.1", nullptr);
        ::_exit(127);
    }
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid > 0 && ::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
        }
    } reaper{child};
    Pair p(port, 800);
    bool met = false;
    for (int attempt = 0; attempt < 20 && !met; ++attempt) {
        // The child may not listen yet: a refused connection is retried.
        met = p.Meet("EU1", 2);
        if (!met) {
            p.a.Disconnect();
            p.b.Disconnect();
            PumpUntil({&p.a, &p.b}, [&] {
                return p.a.State() == ClientState::Disconnected && p.b.State() == ClientState::Disconnected;
            });
        }
    }
    ASSERT_TRUE(met);
    ASSERT_TRUE(p.a.Rpc(p.viewA, "SendSyncKeyState", RpcTarget::All, {int32_t(1), int32_t(2)}));
    ASSERT_TRUE(PumpUntil({&p.a, &p.b}, [&] { return p.recB.Has("call SendSyncKeyState from 1"); }));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    reaper.pid = 0;
    ASSERT_TRUE(PumpUntil({&p.a, &p.b}, [&] {
        return p.recA.Has("disconnected ClientTimeout") && p.recB.Has("disconnected ClientTimeout");
    }, 5000ms));
}

}  // namespace

namespace {

// A receiver that stops reading is dropped once it is too far behind, instead of growing the
// server's queues; the room carries on.
TEST(EnetRoom, PeerThatStopsReadingIsDropped) {
    RoomServerSettings settings = TestServerSettings();
    settings.peerTimeoutMs = 10000;
    settings.maxQueuedBytesPerPeer = 64 * 1024;
    // The sender here streams far faster than any device; only the stuck receiver is on trial.
    settings.callsPerSecond = settings.callBurst = 1 << 30;
    settings.callBytesPerSecond = settings.callByteBurst = 1 << 30;
    ServerThread server(settings);
    ASSERT_TRUE(server.Start());
    EnetRoomClient a(ClientSettings(server.Port(), "a"));
    RoomRecorder recA(a);
    a.Connect("eu");
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.IsConnected(); }));
    a.CreateRoom("R", 2);
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.InRoom(); }));
    int view = a.Instantiate("P", {}, glm::quat(1, 0, 0, 0));

    RawPeer stuck;
    ASSERT_TRUE(stuck.Connect(server.Port()));
    std::vector<uint8_t> out;
    protocol::WriteHello(out, "eu", "stuck");
    protocol::WriteJoinRoom(out, "R");
    stuck.Send(out);
    ASSERT_TRUE(PumpUntil({&a}, [&] {
        stuck.Pump([] { return true; }, 1ms);
        return recA.Has("player joined 2");
    }));
    // From here on the stuck peer never services its host: nothing it is sent is acknowledged.
    const std::string blob(200, 'x');
    ASSERT_TRUE(PumpUntil({&a}, [&] {
        for (int i = 0; i < 50; ++i) a.Rpc(view, "Blob", RpcTarget::Others, {blob});
        return recA.Has("player left 2");
    }, 8000ms));
    EXPECT_TRUE(a.InRoom());
    EXPECT_EQ(server.server.Stats().timeouts.load(), 0u);  // dropped for lag, not timed out
}

}  // namespace

namespace {

// A connection that idles outside a room is let go; one in a room may be quiet as long as it likes.
TEST(EnetRoom, IdleOutsideARoomIsDroppedInsideIsKept) {
    RoomServerSettings settings = TestServerSettings();
    settings.idleOutsideRoomSeconds = 1.0;
    ServerThread server(settings);
    ASSERT_TRUE(server.Start());
    Pair p(server.Port());
    ASSERT_TRUE(p.Meet());
    EnetRoomClient loiterer(ClientSettings(server.Port(), "loiterer"));
    RoomRecorder rec(loiterer);
    ASSERT_TRUE(loiterer.Connect("eu"));
    ASSERT_TRUE(PumpUntil({&loiterer, &p.a, &p.b}, [&] { return rec.Has("disconnected ServerDisconnect"); }, 4000ms));
    EXPECT_EQ(server.server.Stats().peersDroppedIdle.load(), 1u);
    EXPECT_TRUE(p.a.InRoom());
    EXPECT_TRUE(p.b.InRoom());
}

// ENet keeps a packet it would not queue; ours are freed (LeakSanitizer would tell) and counted.
TEST(EnetRoom, RefusedSendsAreFreedAndNamesMustBePrintable) {
    ASSERT_TRUE(EnetLibrary::Acquire());
    ENetHost* host = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = 1;
    ENetPeer* peer = enet_host_connect(host, &to, 1, 0);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_FALSE(SendPacket(peer, 0, bytes, sizeof bytes, true));  // not connected yet
    EXPECT_FALSE(SendPacket(peer, 7, bytes, sizeof bytes, false));  // no such channel
    enet_host_destroy(host);
    EnetLibrary::Release();

    ServerThread server(TestServerSettings());
    ASSERT_TRUE(server.Start());
    EnetRoomClient c(ClientSettings(server.Port(), "c"));
    ASSERT_TRUE(c.Connect("eu"));
    ASSERT_TRUE(PumpUntil({&c}, [&] { return c.IsConnected(); }));
    EXPECT_FALSE(c.CreateRoom("DUSK\x1b", 2));
    EXPECT_FALSE(c.JoinRoom(std::string("DUSK\0", 5)));
    EXPECT_TRUE(c.JoinRoom("Zoë"));
}

}  // namespace

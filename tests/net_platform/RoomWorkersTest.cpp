// Several room-server workers: each room lives on one worker, and clients that connect to
// another worker are moved there when they create or join it.
#include <gtest/gtest.h>

#include <algorithm>

#include "net_platform/Attacker.h"
#include "net_platform/EnetTestSupport.h"
#include "net_platform/RoomRecorder.h"
#include "platform/net/RoomWorkers.h"

using namespace platform::net;
using cabin::test::ClientSettings;
using cabin::test::PumpUntil;
using cabin::test::RoomRecorder;

namespace {

RoomServerSettings WorkerSettings() {
    RoomServerSettings s;
    s.port = 0;
    s.peerTimeoutMs = 600;
    return s;
}

// A room name in region eu that worker `worker` of `count` holds.
std::string NameOnWorker(size_t worker, size_t count, const std::string& stem) {
    for (int i = 0;; ++i) {
        std::string name = stem + std::to_string(i);
        if (RoomServer::WorkerOf("eu", name, count) == worker) return name;
    }
}

size_t Lines(const RoomRecorder& rec, const std::string& line) {
    return static_cast<size_t>(std::count(rec.lines.begin(), rec.lines.end(), line));
}

}  // namespace

TEST(RoomWorkers, PlayersOfARoomMeetOnItsWorkerWhereverTheyConnect) {
    RoomWorkers workers(WorkerSettings(), 3);
    ASSERT_TRUE(workers.Start());
    ASSERT_EQ(workers.Ports().size(), 3u);

    for (size_t home = 0; home < 3; ++home) {
        SCOPED_TRACE("room on worker " + std::to_string(home));
        // The last round's players have gone; their workers close the rooms in their own time.
        ASSERT_TRUE(PumpUntil({}, [&] {
            size_t open = 0;
            for (size_t w = 0; w < 3; ++w) open += workers.Worker(w).Stats().rooms.load();
            return open == 0;
        }));
        const std::string room = NameOnWorker(home, 3, "CABIN");
        // The creator comes in at worker 0, the joiner at worker 2.
        EnetRoomClient a(ClientSettings(workers.Ports()[0], "actor"));
        EnetRoomClient b(ClientSettings(workers.Ports()[2], "director"));
        RoomRecorder recA(a), recB(b);
        ASSERT_TRUE(a.Connect("eu"));
        ASSERT_TRUE(b.Connect(""));
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.IsConnected() && b.IsConnected(); }));
        ASSERT_TRUE(a.CreateRoom(room, 2));
        ASSERT_TRUE(PumpUntil({&a}, [&] { return a.InRoom(); }));
        ASSERT_TRUE(b.JoinRoom(room));
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.InRoom() && a.CurrentRoom().players.size() == 2; }));

        // Only the room's own worker holds it.
        for (size_t w = 0; w < 3; ++w) EXPECT_EQ(workers.Worker(w).Stats().rooms.load(), w == home ? 1u : 0u);

        const int view = a.Instantiate("NetworkedPlayer", {0, 0, 0}, glm::quat(1, 0, 0, 0));
        recB.Listen(view);
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return recB.Has("object " + std::to_string(view) + " NetworkedPlayer"); }));
        a.Rpc(view, "SendSyncActorData", RpcTarget::Others, {int32_t(7)});
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return recB.Has("call SendSyncActorData from 1"); }));

        // The move is the client's own affair: each heard one connect and one join.
        EXPECT_EQ(Lines(recA, "connected eu"), 1u);
        EXPECT_EQ(Lines(recB, "connected eu"), 1u);
        EXPECT_EQ(Lines(recA, "joined " + room + " as 1"), 1u);
        EXPECT_EQ(Lines(recB, "joined " + room + " as 2"), 1u);
        EXPECT_TRUE(recA.Has("player joined 2"));

        // Leaving and a second room elsewhere work as on one server.
        ASSERT_TRUE(b.LeaveRoom());
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.State() == ClientState::ConnectedToMaster; }));
        const std::string next = NameOnWorker((home + 1) % 3, 3, "HALL");
        ASSERT_TRUE(b.CreateRoom(next, 2));
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.InRoom(); }));
        EXPECT_EQ(b.CurrentRoom().name, next);
        EXPECT_EQ(workers.Worker((home + 1) % 3).Stats().rooms.load(), 1u);
    }
    workers.Stop();
}

TEST(RoomWorkers, RefusalsComeFromTheRoomsWorker) {
    RoomWorkers workers(WorkerSettings(), 2);
    ASSERT_TRUE(workers.Start());
    const std::string room = NameOnWorker(1, 2, "PANTRY");
    EnetRoomClient a(ClientSettings(workers.Ports()[0], "actor"));
    EnetRoomClient b(ClientSettings(workers.Ports()[0], "director"));
    EnetRoomClient c(ClientSettings(workers.Ports()[0], "third"));
    RoomRecorder recA(a), recB(b), recC(c);
    for (EnetRoomClient* x : {&a, &b, &c}) ASSERT_TRUE(x->Connect("eu"));
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return a.IsConnected() && b.IsConnected() && c.IsConnected(); }));

    // A join of a room that is not there yet fails after the move, and the client can try again.
    ASSERT_TRUE(b.JoinRoom(room));
    ASSERT_TRUE(PumpUntil({&b}, [&] { return b.State() != ClientState::Joining; }));
    EXPECT_EQ(recB.Take().back(), "join failed 3");
    ASSERT_TRUE(a.CreateRoom(room, 2));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.InRoom(); }));
    ASSERT_TRUE(b.JoinRoom(room));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.InRoom(); }));
    // Full, and the name taken, as on one server.
    ASSERT_TRUE(c.JoinRoom(room));
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return c.State() != ClientState::Joining; }));
    EXPECT_EQ(recC.Take().back(), "join failed 2");
    ASSERT_TRUE(c.CreateRoom(room, 2));
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return c.State() != ClientState::Joining; }));
    EXPECT_EQ(recC.Take().back(), "create failed 4");
    EXPECT_EQ(workers.Worker(1).Stats().rooms.load(), 1u);
    workers.Stop();
}

// The budgets of an address are the process's: more workers do not let one address hold more
// connections, or try more often, than one server would.
TEST(RoomWorkers, AnAddressesBudgetsAreSharedByTheWorkers) {
    RoomServerSettings settings = WorkerSettings();
    settings.maxConnectionsPerAddress = 4;
    settings.connectAttemptBurst = 40;  // the connections, not the attempts, are what is counted here
    RoomWorkers workers(settings, 4);
    ASSERT_TRUE(workers.Start());
    cabin::test::Attacker holder(32, "127.0.7.1");
    ASSERT_TRUE(holder.Ok());
    auto connectedPeers = [&] {
        size_t n = 0;
        for (size_t w = 0; w < 4; ++w) n += workers.Worker(w).Stats().peersConnected.load();
        return n;
    };
    holder.Connect(workers.Ports()[0], 4);
    for (int i = 0; i < 100 && connectedPeers() < 4; ++i) holder.Service(10);
    ASSERT_EQ(connectedPeers(), 4u);
    // Every other worker refuses the address its fifth connection.
    for (size_t w = 1; w < 4; ++w) holder.Connect(workers.Ports()[w], 2);
    holder.Service(500);
    EXPECT_EQ(connectedPeers(), 4u);
    EXPECT_EQ(holder.Count([](const auto& p) { return p.connected && !p.disconnected; }), 4u);
    uint64_t refused = 0;
    for (size_t w = 1; w < 4; ++w) refused += workers.Worker(w).Stats().connectionsRefused.load();
    EXPECT_GE(refused, 6u);

    // Nor does a burst to every worker at once, before any of its handshakes is done.
    cabin::test::Attacker burst(32, "127.0.7.2");
    for (size_t w = 0; w < 4; ++w) burst.Connect(workers.Ports()[w], 4);
    burst.Service(1000);
    EXPECT_EQ(burst.Count([](const auto& p) { return p.connected && !p.disconnected; }), 4u);
    EXPECT_EQ(connectedPeers(), 8u);
    workers.Stop();
}

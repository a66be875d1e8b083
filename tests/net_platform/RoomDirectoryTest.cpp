// Several room servers sharing one directory (a redis-server of the test's own): names are
// unique across them, a client is moved to the server holding its room, and the failures —
// the directory away, a server dead, a server's lease lapsed — leave every room with one
// holder.
#include <gtest/gtest.h>

#include <memory>

#include "net_platform/EnetTestSupport.h"
#include "net_platform/RoomRecorder.h"
#include "platform/net/RoomDirectory.h"
#include "support/ChildProcess.h"
#include "support/RedisProcess.h"

using namespace platform::net;
using cabin::test::ClientSettings;
using cabin::test::PumpUntil;
using cabin::test::RedisProcess;
using cabin::test::RoomRecorder;
using cabin::test::ServerThread;
using std::chrono::milliseconds;

namespace {

RoomServerSettings DirectorySettings(const RedisProcess& redis) {
    RoomServerSettings s;
    s.port = 0;
    s.peerTimeoutMs = 600;
    s.directory = redis.Url();
    s.directoryLeaseSeconds = 1.0;
    return s;
}

// A device's client and what it heard.
struct Device {
    Device(uint16_t port, const char* nick, uint32_t timeoutMs = 2000)
        : client(ClientSettings(port, nick, timeoutMs)), rec(client) {}
    EnetRoomClient client;
    RoomRecorder rec;
};

class RoomDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = RedisProcess::Missing(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(redis.Start()) << "redis-server did not start on port " << redis.Port();
    }
    ServerThread& AddServer() {
        servers.push_back(std::make_unique<ServerThread>(DirectorySettings(redis)));
        EXPECT_TRUE(servers.back()->Start());
        return *servers.back();
    }
    size_t RoomsOn(size_t server) const { return servers[server]->server.Stats().rooms.load(); }
    bool Connect(Device& p) {
        return p.client.Connect("eu") && PumpUntil({&p.client}, [&] { return p.client.IsConnected(); });
    }
    // Creates (or joins) until the answer is not "busy" or the deadline passes; true when in the room.
    bool Enter(Device& p, const std::string& room, bool create, milliseconds deadline = milliseconds(5000)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            if (!p.client.IsConnected() && !Connect(p)) return false;
            p.rec.Take();
            if (create ? !p.client.CreateRoom(room, 2) : !p.client.JoinRoom(room)) return false;
            if (!PumpUntil({&p.client}, [&] { return p.client.InRoom() || p.client.State() == ClientState::ConnectedToMaster; }))
                return false;
            if (p.client.InRoom()) return true;
            std::this_thread::sleep_for(milliseconds(100));
        }
        return false;
    }
    std::string Claim(const std::string& room) const { return redis.Ask("GET cabin:room:eu:" + room); }

    RedisProcess redis;
    std::vector<std::unique_ptr<ServerThread>> servers;
};

}  // namespace

TEST(RoomDirectoryUrl, ParsesTheAddressAndRefusesWhatIsNotOne) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        uint16_t port;
        int db;
    };
    const Case cases[] = {
        {"redis://127.0.0.1:6380/2", true, "127.0.0.1", 6380, 2},
        {"redis://directory.lan", true, "directory.lan", 6379, 0},
        {"redis://10.0.0.5:7000", true, "10.0.0.5", 7000, 0},
        {"http://127.0.0.1:6379", false, "", 0, 0},
        {"redis://:secret@127.0.0.1:6379", false, "", 0, 0},
        {"redis://127.0.0.1:99999", false, "", 0, 0},
        {"redis://127.0.0.1:6379/x", false, "", 0, 0},
        {"redis://", false, "", 0, 0},
        {"redis://a b:6379", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        DirectoryAddress address;
        std::string error;
        EXPECT_EQ(ParseDirectoryUrl(c.url, address, error), c.ok) << c.url << ": " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.url;
            continue;
        }
        EXPECT_EQ(address.host, c.host);
        EXPECT_EQ(address.port, c.port);
        EXPECT_EQ(address.database, c.db);
    }
}

TEST_F(RoomDirectoryTest, ThreeServersHoldEachRoomOnceWhereverItsPlayersConnect) {
    for (int i = 0; i < 3; ++i) AddServer();
    std::vector<std::unique_ptr<Device>> players;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("pair " + std::to_string(i));
        const std::string room = "ROOM" + std::to_string(i);
        auto& actor = *players.emplace_back(std::make_unique<Device>(servers[i % 3]->Port(), "actor"));
        auto& director = *players.emplace_back(std::make_unique<Device>(servers[(i + 1) % 3]->Port(), "director"));
        ASSERT_TRUE(Enter(actor, room, true));
        ASSERT_TRUE(Enter(director, room, false));
        ASSERT_TRUE(PumpUntil({&actor.client}, [&] { return actor.rec.Has("player joined 2"); }));
        EXPECT_NE(Claim(room), "(nil)");
    }
    // New rooms go to the least loaded server: every one holds some.
    size_t total = 0;
    for (size_t s = 0; s < 3; ++s) {
        EXPECT_GE(RoomsOn(s), 1u) << "server " << s;
        total += RoomsOn(s);
    }
    EXPECT_EQ(total, 6u);

    // A name held anywhere is taken everywhere; a name held nowhere is not there to join.
    Device late(servers[2]->Port(), "late");
    ASSERT_TRUE(Connect(late));
    ASSERT_TRUE(late.client.CreateRoom("ROOM0", 2));
    ASSERT_TRUE(PumpUntil({&late.client}, [&] { return late.rec.Has("create failed 4"); }));
    ASSERT_TRUE(PumpUntil({&late.client}, [&] { return late.client.State() == ClientState::ConnectedToMaster; }));
    ASSERT_TRUE(late.client.JoinRoom("NOSUCH"));
    ASSERT_TRUE(PumpUntil({&late.client}, [&] { return late.rec.Has("join failed 3"); }));

    // The room closes with its last player, and its name is free again.
    Device& actor0 = *players[0];
    Device& director0 = *players[1];
    ASSERT_TRUE(actor0.client.LeaveRoom());
    ASSERT_TRUE(director0.client.LeaveRoom());
    ASSERT_TRUE(PumpUntil({&actor0.client, &director0.client}, [&] { return Claim("ROOM0") == "(nil)"; }));
    ASSERT_TRUE(PumpUntil({&late.client}, [&] { return late.client.State() == ClientState::ConnectedToMaster; }));
    EXPECT_TRUE(Enter(late, "ROOM0", true));
}

TEST_F(RoomDirectoryTest, WithTheDirectoryAwayGamesGoOnAndNewRoomsAreRefusedUntilItIsBack) {
    AddServer();
    AddServer();
    Device actor(servers[0]->Port(), "actor"), director(servers[1]->Port(), "director");
    ASSERT_TRUE(Enter(actor, "PLAYING", true));
    ASSERT_TRUE(Enter(director, "PLAYING", false));

    redis.Stop();
    Device fresh(servers[0]->Port(), "fresh");
    ASSERT_TRUE(Connect(fresh));
    ASSERT_TRUE(fresh.client.CreateRoom("NEWROOM", 2));
    ASSERT_TRUE(PumpUntil({&fresh.client}, [&] { return fresh.rec.Has("create failed 7"); }));
    // Past the lease time, the game in progress has lost nothing.
    PumpUntil({&actor.client, &director.client, &fresh.client}, [] { return false; }, milliseconds(1500));
    EXPECT_TRUE(actor.client.InRoom());
    EXPECT_TRUE(director.client.InRoom());
    EXPECT_TRUE(actor.rec.Has("player joined 2"));

    // Back (empty, as a Redis restarted without a disk): the servers come back to it, claim
    // the rooms they hold again, and creates go through.
    ASSERT_TRUE(redis.Start());
    ASSERT_TRUE(PumpUntil({&fresh.client}, [&] { return fresh.client.State() == ClientState::ConnectedToMaster; }));
    EXPECT_TRUE(Enter(fresh, "NEWROOM", true, milliseconds(8000)));
    EXPECT_TRUE(PumpUntil({&actor.client, &director.client}, [&] { return Claim("PLAYING") != "(nil)"; }));
    EXPECT_TRUE(actor.client.InRoom());
}

// A directory that is there but answers nothing (paused) holds each of its calls for the whole
// time-out: those wait on a thread of their own, and the relay of the game in progress goes on
// meanwhile; the create waiting with them is told to try again, and goes through once it is back.
TEST_F(RoomDirectoryTest, WithTheDirectoryPausedGamesRelayOnAndCreatesAreRefusedThenGoThrough) {
    RoomServerSettings settings = DirectorySettings(redis);
    settings.directoryTimeoutMs = 3000;  // far longer than a relayed call may take
    servers.push_back(std::make_unique<ServerThread>(settings));
    ASSERT_TRUE(servers.back()->Start());
    const uint16_t port = servers.back()->Port();
    Device actor(port, "actor", 8000), director(port, "director", 8000);
    ASSERT_TRUE(Enter(actor, "PLAYING", true));
    ASSERT_TRUE(Enter(director, "PLAYING", false));
    const int view = actor.client.Instantiate("NetworkedPlayer", {0, 0, 0}, glm::quat(1, 0, 0, 0));
    director.rec.Listen(view);

    redis.Pause();
    Device fresh(port, "fresh", 8000);
    ASSERT_TRUE(Connect(fresh));
    ASSERT_TRUE(fresh.client.CreateRoom("NEWROOM", 2));
    // While the claim waits for its answer, every call of the game is relayed at once.
    for (int32_t n = 0; n < 5; ++n) {
        ASSERT_TRUE(actor.client.Rpc(view, "Knock", RpcTarget::Others, {n}));
        ASSERT_TRUE(PumpUntil({&actor.client, &director.client, &fresh.client},
                              [&] { return director.rec.calls.size() == static_cast<size_t>(n) + 1; }, milliseconds(1000)))
            << "call " << n << " waited for the directory";
        EXPECT_TRUE(fresh.client.State() == ClientState::Joining || fresh.rec.Has("create failed 7"));
        PumpUntil({&actor.client, &director.client, &fresh.client}, [] { return false; }, milliseconds(200));
    }
    ASSERT_TRUE(PumpUntil({&actor.client, &director.client, &fresh.client}, [&] { return fresh.rec.Has("create failed 7"); },
                          milliseconds(8000)));

    // Resumed, the directory answers again: the same create goes through, the game went on.
    redis.Resume();
    ASSERT_TRUE(PumpUntil({&fresh.client}, [&] { return fresh.client.State() == ClientState::ConnectedToMaster; }));
    EXPECT_TRUE(Enter(fresh, "NEWROOM", true, milliseconds(10000)));
    EXPECT_TRUE(actor.client.InRoom());
    EXPECT_TRUE(director.client.InRoom());
    EXPECT_NE(Claim("NEWROOM"), "(nil)");
}

TEST_F(RoomDirectoryTest, ADeadServersPlayersAreDroppedAndItsNamesLapse) {
    AddServer();
    AddServer();
    Device actor(servers[0]->Port(), "actor"), director(servers[1]->Port(), "director");
    ASSERT_TRUE(Enter(actor, "DOOMED", true));
    ASSERT_TRUE(Enter(director, "DOOMED", false));
    const size_t holder = RoomsOn(0) == 1 ? 0 : 1;
    ASSERT_EQ(RoomsOn(holder), 1u);
    servers[holder]->Kill();

    EXPECT_TRUE(PumpUntil({&actor.client, &director.client},
                          [&] { return !actor.client.IsConnected() && !director.client.IsConnected(); }, milliseconds(6000)));
    // A new pair plays on the server left, under the same name once the dead one's lease lapsed.
    const uint16_t alive = servers[1 - holder]->Port();
    Device actor2(alive, "actor2"), director2(alive, "director2");
    ASSERT_TRUE(Enter(actor2, "DOOMED", true, milliseconds(4000)));
    ASSERT_TRUE(Enter(director2, "DOOMED", false));
    EXPECT_EQ(RoomsOn(1 - holder), 1u);
}

TEST_F(RoomDirectoryTest, AServerWhoseLeaseLapsedClosesTheRoomsAnotherNowHolds) {
    // The paused server is polled here, so that it can stop.
    RoomServerSettings settings = DirectorySettings(redis);
    settings.peerTimeoutMs = 10000;  // its player outlasts the pause
    RoomServer paused(settings);
    ASSERT_TRUE(paused.Start());
    Device early(paused.Ports().front(), "early", 8000);
    auto pump = [&](const std::function<bool()>& done, milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end && !done()) {
            paused.Poll(1);
            early.client.Service();
        }
        return done();
    };
    ASSERT_TRUE(early.client.Connect("eu"));
    ASSERT_TRUE(pump([&] { return early.client.IsConnected(); }, milliseconds(5000)));
    ASSERT_TRUE(early.client.CreateRoom("CONTESTED", 2));
    ASSERT_TRUE(pump([&] { return early.client.InRoom(); }, milliseconds(5000)));

    // Paused past its lease: another server takes the name.
    ServerThread& other = AddServer();
    std::this_thread::sleep_for(milliseconds(1300));
    Device later(other.Port(), "later");
    ASSERT_TRUE(Enter(later, "CONTESTED", true, milliseconds(5000)));
    ASSERT_EQ(other.server.Stats().rooms.load(), 1u);

    // Resumed, it learns its lease lapsed and stops serving the room.
    ASSERT_TRUE(pump([&] { return paused.Stats().roomsLost.load() == 1; }, milliseconds(5000)));
    EXPECT_TRUE(pump([&] { return early.rec.Has("disconnected ServerDisconnect"); }, milliseconds(3000)))
        << ::testing::PrintToString(early.rec.lines);
    EXPECT_EQ(paused.Stats().rooms.load(), 0u);
    EXPECT_TRUE(later.client.InRoom());
    paused.Shutdown();
}

TEST(RoomServerList, AClientGivenSeveralServersTriesTheNextWhenOneCannotBeReached) {
    RoomServerSettings settings;
    settings.port = 0;
    ServerThread alive(settings);
    ASSERT_TRUE(alive.Start());
    EnetClientSettings s = ClientSettings(cabin::test::FreeUdpPort(), "actor", 1000);  // nobody there
    s.otherServers = {{"127.0.0.1", alive.Port()}};
    EnetRoomClient client(s);
    RoomRecorder rec(client);
    ASSERT_TRUE(client.Connect("eu"));
    ASSERT_TRUE(PumpUntil({&client}, [&] { return rec.Has("disconnected ConnectFailed"); }));
    ASSERT_TRUE(PumpUntil({&client}, [&] { return client.State() == ClientState::Disconnected; }));
    ASSERT_TRUE(client.Connect("eu"));
    EXPECT_TRUE(PumpUntil({&client}, [&] { return client.IsConnected(); }));
}

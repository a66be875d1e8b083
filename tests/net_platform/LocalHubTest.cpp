#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "net_platform/RoomRecorder.h"
#include "platform/net/LocalHub.h"
#include "platform/net/LocalRoomClient.h"

using namespace platform::net;
using cabin::test::RoomRecorder;
using Lines = std::vector<std::string>;

namespace {

// A client together with the recorder that listens to it. The client is declared first because rec
// takes a reference to it on construction and installs callbacks that point back at rec, so a
// Device has to stay where it was built.
struct Device {
    Device(LocalHub& hub, const char* nick) : client(hub, nick), rec(client) {}
    LocalRoomClient client;
    RoomRecorder rec;
};

// GoogleTest builds a fresh fixture for each test, so rooms, view ids and recorded lines don't
// carry over. The hub is declared before the devices so that it exists when they are built and
// outlives them.
class LocalHubTest : public ::testing::Test {
protected:
    // One frame is one Service call per client, in the order a, b, c. Tests count frames by it, so
    // an extra Service here would shift the expectations in LatencyInFrames.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            a.client.Service();
            b.client.Service();
            c.client.Service();
        }
    }
    // a creates "ROOM" in eu with two places; b joins it.
    void Meet() {
        ASSERT_TRUE(a.client.Connect("eu"));
        ASSERT_TRUE(b.client.Connect("eu"));
        Step();
        ASSERT_TRUE(a.client.CreateRoom("ROOM", 2));
        Step();
        ASSERT_TRUE(b.client.JoinRoom("ROOM"));
        Step();
        ASSERT_TRUE(a.client.InRoom());
        ASSERT_TRUE(b.client.InRoom());
        viewA = a.client.Instantiate("Player", {0, 0, 0}, glm::quat(1, 0, 0, 0));
        viewB = b.client.Instantiate("Player", {0, 0, 0}, glm::quat(1, 0, 0, 0));
        // Both devices listen to both views, so a call shows up on whichever side it reaches. No
        // Rpc is sent in here, so calls is still empty afterwards and a test can index it from 0.
        a.rec.Listen(viewA);
        a.rec.Listen(viewB);
        b.rec.Listen(viewA);
        b.rec.Listen(viewB);
        Step();
        // Drops the connect, join and object lines, so a test's first Take holds just what the
        // test itself caused.
        a.rec.Take();
        b.rec.Take();
        c.rec.Take();
    }

    LocalHub hub;
    Device a{hub, "actor"};
    Device b{hub, "director"};
    Device c{hub, "third"};
    int viewA = 0;
    int viewB = 0;
};

TEST_F(LocalHubTest, CreateJoinAndSeeEachOthersObjects) {
    ASSERT_TRUE(a.client.Connect(""));  // best region
    EXPECT_EQ(a.client.State(), ClientState::Connecting);
    // Until a Service call has delivered onConnected, a create is refused by its return value and
    // leaves no "create failed" line.
    EXPECT_FALSE(a.client.CreateRoom("ROOM", 2));  // not connected yet
    Step();
    EXPECT_EQ(a.rec.Take(), Lines({"connected eu"}));
    ASSERT_TRUE(a.client.CreateRoom("ROOM", 2));
    Step();
    EXPECT_EQ(a.rec.Take(), Lines({"joined ROOM as 1"}));
    EXPECT_TRUE(a.client.IsMasterClient());
    int viewA = a.client.Instantiate("Actor", {1, 2, 3}, glm::quat(1, 0, 0, 0));
    // The ids fit the actor number times 1000 plus one: actor 1 gets 1001 here and actor 2 gets
    // 2001 below.
    EXPECT_EQ(viewA, 1001);

    ASSERT_TRUE(b.client.Connect("eu"));
    Step();
    ASSERT_TRUE(b.client.JoinRoom("ROOM"));
    Step();
    // A late joiner first hears of its own join and then of the objects already in the room. The
    // object's creator gets no "object" line for it: a's next Take holds just the new player.
    EXPECT_EQ(b.rec.Take(), Lines({"connected eu", "joined ROOM as 2", "object 1001 Actor"}));
    EXPECT_EQ(a.rec.Take(), Lines({"player joined 2"}));
    EXPECT_FALSE(b.client.IsMasterClient());
    ASSERT_EQ(b.client.CurrentRoom().players.size(), 2u);
    EXPECT_EQ(b.client.CurrentRoom().players[0].nickName, "actor");

    int viewB = b.client.Instantiate("Director", {0, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(viewB, 2001);
    Step();
    EXPECT_EQ(a.rec.Take(), Lines({"object 2001 Director"}));

    // The creator leaves: its copy goes on the other device and the other becomes master.
    ASSERT_TRUE(a.client.LeaveRoom());
    Step();
    // The leaver loses the other player's object before "left room", and its own 1001 isn't
    // reported to it. On b the order is object, player, then the new master.
    EXPECT_EQ(a.rec.Take(), Lines({"destroyed 2001", "left room"}));
    EXPECT_EQ(b.rec.Take(), Lines({"destroyed 1001", "player left 1", "master 2"}));
    EXPECT_TRUE(b.client.IsMasterClient());
}

TEST_F(LocalHubTest, RefusedCreatesAndJoins) {
    ASSERT_TRUE(a.client.Connect("eu"));
    ASSERT_TRUE(b.client.Connect("eu"));
    ASSERT_TRUE(c.client.Connect("eu"));
    Step();
    ASSERT_TRUE(a.client.CreateRoom("ROOM", 2));
    Step();

    struct Case {
        const char* what;
        bool create;
        std::string name;
        int maxPlayers;
        std::string expected;
    };
    const Case cases[] = {
        {"unknown room", false, "NOPE", 0, "join failed 3"},
        {"duplicate create", true, "ROOM", 2, "create failed 4"},
        {"empty name", true, "", 2, "create failed 5"},
        {"over-long name", false, std::string(65, 'A'), 0, "join failed 5"},
        {"no players", true, "OTHER", 0, "create failed 5"},
        {"too many players", true, "OTHER", 17, "create failed 5"},
        // What the room server refuses, the embedded service refuses too.
        {"escape in a created name", true, "DUSK\x1b[2J1", 2, "create failed 5"},
        {"override in a joined name", false, "ROOM\xe2\x80\xae", 0, "join failed 5"},
    };
    for (const Case& k : cases) {
        c.rec.Take();
        ASSERT_TRUE(k.create ? c.client.CreateRoom(k.name, k.maxPlayers) : c.client.JoinRoom(k.name)) << k.what;
        EXPECT_EQ(c.client.State(), ClientState::Joining) << k.what;
        Step();
        EXPECT_EQ(c.rec.Take(), Lines({k.expected})) << k.what;
        EXPECT_EQ(c.client.State(), ClientState::ConnectedToMaster) << k.what;
    }

    // Full room: the third player is turned away, the two inside hear nothing.
    ASSERT_TRUE(b.client.JoinRoom("ROOM"));
    Step();
    a.rec.Take();
    ASSERT_TRUE(c.client.JoinRoom("ROOM"));
    Step();
    EXPECT_EQ(c.rec.Take(), Lines({"join failed 2"}));
    EXPECT_TRUE(a.rec.Take().empty());

    // Room names are per region: the same name is free in another region.
    ASSERT_TRUE(c.client.JoinRoom("ROOM"));
    c.client.Disconnect();
    Step();
    c.rec.Take();
    ASSERT_TRUE(c.client.Connect("us"));
    Step();
    ASSERT_TRUE(c.client.CreateRoom("ROOM", 2));
    Step();
    EXPECT_EQ(c.rec.Take(), Lines({"connected us", "joined ROOM as 1"}));
    EXPECT_TRUE(hub.HasRoom("eu", "ROOM"));
    EXPECT_TRUE(hub.HasRoom("us", "ROOM"));
}

TEST_F(LocalHubTest, UnknownRegionAndRefusedConnection) {
    // Even a region that doesn't exist is accepted at first; the failure comes as a disconnect
    // cause. Refusal is switched on after this call, and a still has to report InvalidRegion, not
    // ConnectFailed.
    ASSERT_TRUE(a.client.Connect("mars"));
    hub.SetRefuseConnections(true);
    ASSERT_TRUE(b.client.Connect("eu"));
    Step();
    EXPECT_EQ(a.rec.Take(), Lines({"disconnected InvalidRegion"}));
    EXPECT_EQ(b.rec.Take(), Lines({"disconnected ConnectFailed"}));
    hub.SetRefuseConnections(false);
    // A failed attempt leaves the client able to connect again with no reset in between.
    ASSERT_TRUE(b.client.Connect("eu"));
    Step();
    EXPECT_EQ(b.rec.Take(), Lines({"connected eu"}));
    hub.SetBestRegion("jp");
    ASSERT_TRUE(a.client.Connect(""));
    Step();
    EXPECT_EQ(a.client.ConnectedRegion(), "jp");
}

TEST_F(LocalHubTest, TargetsAndPerSenderOrder) {
    Meet();
    // All: the sender's own receiver has run before Rpc returns.
    ASSERT_TRUE(a.client.Rpc(viewA, "SendSyncDoorKnock", RpcTarget::All, {}));
    EXPECT_EQ(a.rec.Take(), Lines({"call SendSyncDoorKnock from 1"}));
    EXPECT_TRUE(b.rec.Take().empty());
    // Others: never on the sender.
    ASSERT_TRUE(a.client.Rpc(viewA, "SendSyncDoorOpen", RpcTarget::Others, {std::string("front"), true, false}));
    EXPECT_TRUE(a.rec.Take().empty());
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(a.client.Rpc(viewA, "Seq", RpcTarget::Others, {int32_t(i)}));
    Step();
    Lines got = b.rec.Take();
    // One knock, one door call and 50 numbered calls make 52, so number i sits at calls[2 + i].
    // Checking each value catches a swap or a loss that equal "call Seq" lines would hide.
    ASSERT_EQ(got.size(), 52u);
    EXPECT_EQ(got[0], "call SendSyncDoorKnock from 1");
    EXPECT_EQ(got[1], "call SendSyncDoorOpen from 1");
    ASSERT_EQ(b.rec.calls.size(), 52u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(std::get<int32_t>(b.rec.calls[2 + i].params[0]), i);
    const RpcParams& door = b.rec.calls[1].params;
    EXPECT_EQ(std::get<std::string>(door[0]), "front");
    EXPECT_TRUE(std::get<bool>(door[1]));
    EXPECT_FALSE(std::get<bool>(door[2]));
}

TEST_F(LocalHubTest, SendsThatAreRefused) {
    Meet();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        int view;
        RpcParams params;
    };
    const Case cases[] = {
        {"another player's view", 0, {}},
        {"NaN vector", 1, {glm::vec3(0, nan, 0)}},
        {"infinite vector in an array", 1, {std::vector<glm::vec3>{{0, 0, 0}, {inf, 0, 0}}}},
        {"over-long string", 1, {std::string(257, 'x')}},
        {"over-long array", 1, {std::vector<glm::vec3>(65)}},
        {"too many parameters", 1, RpcParams(17, int32_t(0))},
    };
    for (const Case& k : cases) {
        // In the table 0 selects viewB, which a doesn't own, and 1 selects viewA, so the remaining
        // rows fail because of their parameters alone.
        int view = k.view == 0 ? viewB : viewA;
        // The target is All on purpose: a refused call must not run the sender's own receiver
        // either, which the empty Take for a confirms.
        EXPECT_FALSE(a.client.Rpc(view, "SendSyncActorData", RpcTarget::All, k.params)) << k.what;
    }
    Step();
    EXPECT_TRUE(a.rec.Take().empty());
    EXPECT_TRUE(b.rec.Take().empty());
    // At the limits exactly, the call goes through.
    EXPECT_TRUE(a.client.Rpc(viewA, "Limits", RpcTarget::Others,
                             {std::string(256, 'x'), std::vector<glm::vec3>(64, glm::vec3(1))}));
    Step();
    EXPECT_EQ(b.rec.Take(), Lines({"call Limits from 1"}));
}

TEST_F(LocalHubTest, CallForAViewWithoutReceiverIsDropped) {
    Meet();
    // Affects b alone. The sender isn't told, so its Rpc still returns true.
    b.client.UnregisterView(viewA);
    ASSERT_TRUE(a.client.Rpc(viewA, "SendSyncGameState", RpcTarget::Others, {int32_t(3)}));
    Step();
    EXPECT_TRUE(b.rec.Take().empty());
    b.rec.Listen(viewA);
    ASSERT_TRUE(a.client.Rpc(viewA, "SendSyncGameState", RpcTarget::Others, {int32_t(4)}));
    Step();
    // Just the call with 4 arrives. The one with 3 was discarded, not kept until a receiver
    // appeared.
    EXPECT_EQ(b.rec.Take(), Lines({"call SendSyncGameState from 1"}));
}

TEST_F(LocalHubTest, LatencyInFrames) {
    Meet();
    hub.SetLatencyFrames(3);
    ASSERT_TRUE(a.client.Rpc(viewA, "SendSyncTriggerId", RpcTarget::All, {std::string("fog")}));
    EXPECT_EQ(a.rec.Take(), Lines({"call SendSyncTriggerId from 1"}));  // All stays immediate
    // A latency of 3 means three frames without delivery and arrival on the fourth; with 0, a call
    // arrives on the first.
    for (int frame = 1; frame <= 3; ++frame) {
        Step();
        EXPECT_TRUE(b.rec.Take().empty()) << "frame " << frame;
    }
    Step();
    EXPECT_EQ(b.rec.Take(), Lines({"call SendSyncTriggerId from 1"}));
    hub.SetLatencyFrames(0);
    ASSERT_TRUE(a.client.Rpc(viewA, "Next", RpcTarget::Others, {}));
    Step();
    EXPECT_EQ(b.rec.Take(), Lines({"call Next from 1"}));
}

TEST_F(LocalHubTest, TimeoutsAndDropsMapToCauses) {
    struct Case {
        const char* what;
        int fault;  // 0 server time-out, 1 client time-out, 2 dropped, 3 our own Disconnect
        std::string cause;
    };
    const Case cases[] = {
        {"server time-out", 0, "disconnected ServerTimeout"},
        {"client time-out", 1, "disconnected ClientTimeout"},
        {"dropped connection", 2, "disconnected ServerDisconnect"},
        {"disconnect asked for", 3, "disconnected ClientDisconnect"},
    };
    for (const Case& k : cases) {
        // A new hub and pair per case, since every fault ends y's connection. x creates the room
        // and so is master, and y is actor 2.
        LocalHub localHub;
        Device x(localHub, "x");
        Device y(localHub, "y");
        x.client.Connect("eu");
        y.client.Connect("eu");
        x.client.Service();
        y.client.Service();
        x.client.CreateRoom("R", 2);
        x.client.Service();
        y.client.JoinRoom("R");
        y.client.Service();
        x.client.Service();
        int view = y.client.Instantiate("P", {}, glm::quat(1, 0, 0, 0));
        x.client.Service();
        x.rec.Take();
        y.rec.Take();
        ASSERT_NE(view, 0);
        switch (k.fault) {
            case 0: localHub.ForceTimeout(y.client, DisconnectCause::ServerTimeout); break;
            case 1: localHub.ForceTimeout(y.client, DisconnectCause::ClientTimeout); break;
            case 2: localHub.DropConnection(y.client); break;
            case 3: y.client.Disconnect(); break;
        }
        x.client.Service();
        y.client.Service();
        EXPECT_EQ(y.rec.Take(), Lines({k.cause})) << k.what;
        // There is no "master" line because x was master already; the four causes look the same to
        // the player who stays.
        EXPECT_EQ(x.rec.Take(), Lines({"destroyed " + std::to_string(view), "player left 2"})) << k.what;
        EXPECT_EQ(y.client.State(), ClientState::Disconnected) << k.what;
        EXPECT_TRUE(x.client.IsMasterClient()) << k.what;
    }
}

TEST_F(LocalHubTest, DestroyedClientAndHub) {
    Meet();
    {
        // A runtime that goes away leaves the room.
        auto gone = std::make_unique<LocalRoomClient>(hub, "gone");
        gone->Connect("eu");
        gone->Service();
        gone->CreateRoom("SOLO", 2);
        gone->Service();
        EXPECT_TRUE(hub.HasRoom("eu", "SOLO"));
    }
    // The room is gone as soon as its one player is destroyed, with no Service call by anyone.
    EXPECT_FALSE(hub.HasRoom("eu", "SOLO"));

    auto lonely = std::make_unique<LocalHub>();
    LocalRoomClient orphan(*lonely, "orphan");
    RoomRecorder rec(orphan);
    orphan.Connect("eu");
    orphan.Service();
    // The hub goes first here. The client must outlive it, report the loss on its next Service and
    // refuse requests from then on.
    lonely.reset();
    orphan.Service();
    EXPECT_EQ(rec.Take(), Lines({"connected eu", "disconnected ServerDisconnect"}));
    EXPECT_FALSE(orphan.JoinRoom("X"));
}

TEST_F(LocalHubTest, CallbacksMayReenterTheClient) {
    // The usual game pattern: connect, then create from inside onConnected, then send from
    // onJoinedRoom; and a disconnect handler that reconnects.
    a.client.Callbacks().onConnected = [&] { a.client.CreateRoom("ROOM", 2); };
    int view = 0;
    // Assigning through Callbacks() replaces the recorder's handler for this event.
    a.client.Callbacks().onJoinedRoom = [&] {
        view = a.client.Instantiate("P", {}, glm::quat(1, 0, 0, 0));
        // The receiver unregisters itself while it is running, inside the Rpc below, because All
        // calls it before Rpc returns. The client must cope with its view table changing in the
        // middle of a call.
        a.client.RegisterView(view, [&](const RpcCall&) { a.client.UnregisterView(view); });
        a.client.Rpc(view, "Hello", RpcTarget::All, {});
    };
    int reconnects = 0;
    a.client.Callbacks().onDisconnected = [&](DisconnectCause) {
        ++reconnects;
        a.client.Connect("eu");
    };
    a.client.Connect("eu");
    Step(2);
    EXPECT_TRUE(a.client.InRoom());
    EXPECT_NE(view, 0);
    hub.DropConnection(a.client);
    // Three frames allow one each for the disconnect, the new connection and the join. Creating
    // "ROOM" again works because the drop emptied the old one.
    Step(3);
    EXPECT_EQ(reconnects, 1);
    EXPECT_TRUE(a.client.InRoom());
}

}  // namespace

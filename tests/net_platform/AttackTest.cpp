// The room service attacked from one address (127.0.0.2) while a real game plays from another
// (127.0.0.1): each attack is refused or bounded, the game gets in or carries on, and the
// server's log names what it refused. Everything runs on loopback, bounded in count and time.
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <thread>

#include "net_platform/Attacker.h"
#include "support/ChildProcess.h"
#include "platform/net/Protocol.h"
#include "platform/net/RoomServer.h"
#include "platform/net/RoomTypes.h"

using namespace std::chrono_literals;
using cabin::test::Attacker;
using cabin::test::CabinChild;
using platform::net::RoomError;
namespace protocol = platform::net::protocol;

namespace {

std::filesystem::path Scratch(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("cabin-attack-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

// A `cabin rooms` child on a free port, listening once constructed.
struct Rooms {
    explicit Rooms(std::vector<std::string> extra = {})
        : port(cabin::test::FreeUdpPort()), child(Args(port, std::move(extra)), Scratch("rooms-" + std::to_string(port) + ".log")) {}
    static std::vector<std::string> Args(uint16_t port, std::vector<std::string> extra) {
        std::vector<std::string> args = {"rooms", "--port", std::to_string(port), "--bind", "127.0.0.1"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    bool Listening() { return child.WaitFor("Rooms: listening", 10s); }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port); }

    uint16_t port;
    CabinChild child;
};

// Both devices with their autopilots, in one process, against the server.
// The shortest whole game: the VR player walks into the well.
std::vector<std::string> PlayArgs(const Rooms& rooms) { return {"play", "--server", rooms.Address(), "--frames", "6000", "--lose"}; }

std::string SpokenRoomName(const std::string& output, size_t nth = 0) {
    static const std::regex cSpoken("reads out the room name \"([A-Z]+[0-9]+)\"");
    size_t i = 0;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), cSpoken); it != std::sregex_iterator(); ++it, ++i)
        if (i == nth) return (*it)[1];
    return {};
}

std::vector<uint8_t> Hello(const char* nick) {
    std::vector<uint8_t> out;
    protocol::WriteHello(out, "eu", nick);
    return out;
}

}  // namespace

// Squatting: many connections from one address guess room names while a VR player waits for
// its Director. The address's failed joins are budgeted, whatever the number of connections.
TEST(RoomAttack, GuessedRoomNamesAreBoundedPerAddressAndTheDirectorGetsIn) {
    if (!std::filesystem::exists(cabin::test::CabinExecutable())) GTEST_SKIP() << "cabin executable not built";
    Rooms rooms;
    ASSERT_TRUE(rooms.Listening()) << rooms.child.Output();

    Attacker squatter(24);
    ASSERT_TRUE(squatter.Ok());
    squatter.Connect(rooms.port, 24);
    squatter.Service(300, [&](Attacker::Peer& p) {
        if (p.connected && !p.welcomed && !p.awaiting) {
            squatter.Send(p, Hello("squatter"));
            p.awaiting = true;
        }
    });

    std::atomic<bool> done{false};
    std::chrono::steady_clock::time_point firstGuess, lastGuess;
    std::thread attack([&] {
        // Every greeted connection asks for the next name of the region once it has its answer,
        // at most every 100 ms, for as long as the game plays: the address always has a guess
        // waiting when its budget regains an attempt.
        std::vector<std::chrono::steady_clock::time_point> asked(squatter.peers.size());
        int next = 0;
        while (!done.load() && next < 9999) {
            squatter.Service(5);
            const auto now = std::chrono::steady_clock::now();
            for (size_t i = 0; i < squatter.peers.size(); ++i) {
                Attacker::Peer& p = squatter.peers[i];
                if (!p.welcomed || p.awaiting || p.disconnected || p.joined > 0 || now - asked[i] < 100ms || next >= 9999) continue;
                std::vector<uint8_t> out;
                protocol::WriteJoinRoom(out, "DUSK" + std::to_string(next++));
                squatter.Send(p, out);
                p.awaiting = true;
                asked[i] = now;
                if (next == 1) firstGuess = now;
                lastGuess = now;
            }
        }
    });
    CabinChild play(PlayArgs(rooms), Scratch("play-squat.log"));
    const int playExit = play.Wait(60s);
    done = true;
    attack.join();
    const double attackSeconds = std::chrono::duration<double>(lastGuess - firstGuess).count();

    EXPECT_EQ(playExit, 0) << play.Output();
    EXPECT_TRUE(play.Has("play: 1 game played, each lost")) << play.Output();

    const platform::net::RoomServerSettings server;  // the defaults `cabin rooms` runs with
    const size_t held = squatter.Count([](const Attacker::Peer& p) { return p.connected; });
    EXPECT_EQ(held, static_cast<size_t>(server.maxConnectionsPerAddress)) << "connections from one address";
    size_t notThere = 0, refused = 0, joined = 0;
    for (const Attacker::Peer& p : squatter.peers) {
        joined += static_cast<size_t>(p.joined);
        for (int32_t code : p.refusals) {
            notThere += code == static_cast<int32_t>(RoomError::RoomDoesNotExist);
            refused += code == static_cast<int32_t>(RoomError::TooManyAttempts);
        }
    }
    EXPECT_EQ(joined, 0u);
    // The address's budget, then one more per refill interval of the attack, as a guess is
    // always waiting to spend it. Two either way: answers on their way when the attack stops,
    // and a refill's share of the guesses' 100 ms spacing.
    const double expected = server.addressJoinFailBudget + attackSeconds / server.addressJoinFailRefillSeconds;
    EXPECT_NEAR(static_cast<double>(notThere), expected, 2.0) << "over " << attackSeconds << " s";
    EXPECT_GT(refused, 0u);
    EXPECT_TRUE(rooms.child.WaitFor("refused joins from 127.0.0.2", 2s)) << rooms.child.Output();
    EXPECT_TRUE(rooms.child.Has("refused a connection from 127.0.0.2")) << rooms.child.Output();

    // And the name itself cannot be foretold: another game over the same server reads out another.
    CabinChild again(PlayArgs(rooms), Scratch("play-squat-again.log"));
    ASSERT_EQ(again.Wait(60s), 0) << again.Output();
    const std::string first = SpokenRoomName(play.Output()), second = SpokenRoomName(again.Output());
    ASSERT_FALSE(first.empty()) << play.Output();
    EXPECT_NE(first, second);
}

// Slot exhaustion: a burst of connection requests, handshakes left half-open and connections
// that never greet. The address holds a few slots for a short while; a real game gets in.
TEST(RoomAttack, ConnectionFloodsAndSilentConnectionsAreBoundedAndExpire) {
    if (!std::filesystem::exists(cabin::test::CabinExecutable())) GTEST_SKIP() << "cabin executable not built";
    Rooms rooms({"--greeting-timeout", "1"});
    ASSERT_TRUE(rooms.Listening()) << rooms.child.Output();

    // Half-open: requests sent once, the handshake never answered.
    Attacker halfOpen(8);
    halfOpen.Connect(rooms.port, 8);
    // Then 1,100 requests in one burst from the same address, each connection kept and silent.
    Attacker burst(1100);
    burst.Connect(rooms.port, 1100);

    CabinChild play(PlayArgs(rooms), Scratch("play-slots.log"));
    size_t mostHeld = 0;
    while (!play.Exited()) {
        burst.Service(20);
        const size_t held =
            burst.Count([](const Attacker::Peer& p) { return p.connected && !p.disconnected; });
        mostHeld = std::max(mostHeld, held);
    }
    EXPECT_EQ(play.Wait(1s), 0) << play.Output();
    EXPECT_TRUE(play.Has("play: 1 game played, each lost")) << play.Output();
    EXPECT_LE(mostHeld, static_cast<size_t>(platform::net::RoomServerSettings{}.maxConnectionsPerAddress));

    // The silent ones are dropped at the greeting deadline (ENet keeps resending the refused
    // requests for a while, so new ones may still be coming in).
    burst.Service(2500);
    const auto now = std::chrono::steady_clock::now();
    EXPECT_EQ(burst.Count([&](const Attacker::Peer& p) { return p.connected && !p.disconnected && now - p.connectedAt > 2s; }), 0u);
    EXPECT_GT(burst.Count([](const Attacker::Peer& p) {
        return p.disconnected && p.disconnectCode == static_cast<uint32_t>(protocol::WireDisconnect::Idle);
    }), 0u);
    EXPECT_TRUE(rooms.child.WaitFor("connection attempts per second", 2s)) << rooms.child.Output();
    EXPECT_TRUE(rooms.child.Has("no greeting within 1 s")) << rooms.child.Output();
    EXPECT_TRUE(rooms.child.Has("handshakes that did not finish")) << rooms.child.Output();
}

// A flooding partner: it joins the VR player's room and sends calls as fast as it can. It is
// throttled and then dropped; the VR device stays, makes a new room, and a real Director joins.
TEST(RoomAttack, AFloodingPartnerIsDroppedAndTheVrPlayerCarriesOn) {
    if (!std::filesystem::exists(cabin::test::CabinExecutable())) GTEST_SKIP() << "cabin executable not built";
    Rooms rooms;
    ASSERT_TRUE(rooms.Listening()) << rooms.child.Output();
    // Both play the game to its end once the Director is in; a lost one is the short one.
    CabinChild actor({"actor", "--server", rooms.Address(), "--lose", "--seconds", "120", "--user-data", Scratch("actor-data").string()},
                     Scratch("actor.log"));
    ASSERT_TRUE(actor.WaitFor("reads out the room name", 40s)) << actor.Output();
    const std::string room = SpokenRoomName(actor.Output());
    ASSERT_FALSE(room.empty());

    Attacker flooder(1);
    flooder.Connect(rooms.port, 1);
    Attacker::Peer* p = &flooder.peers[0];
    flooder.Service(500, [&](Attacker::Peer& peer) {
        if (peer.connected && !peer.welcomed && !peer.awaiting) {
            std::vector<uint8_t> out = Hello("flooder");
            protocol::WriteJoinRoom(out, room);
            platform::net::NetObjectInfo object;
            object.viewId = 2 * platform::net::cViewIdsPerActor + 1;
            object.prefabName = "NetworkedPlayer";
            protocol::WriteInstantiate(out, object);
            flooder.Send(peer, out);
            peer.awaiting = true;
        }
    });
    ASSERT_EQ(p->joined, 1) << rooms.child.Output();
    // Packets of calls, back to back, until the server has had enough.
    std::vector<uint8_t> calls;
    while (calls.size() < 1200)
        protocol::WriteRpc(calls, platform::net::RpcTarget::Others, 2 * platform::net::cViewIdsPerActor + 1,
                           "SendSyncActorData", {glm::vec3(1, 2, 3), glm::vec3(0, 90, 0), int32_t(1)});
    for (int round = 0; round < 20000 && !p->disconnected; ++round) {
        for (int k = 0; k < 4; ++k) flooder.Send(*p, calls, false);
        flooder.Service(0);
    }
    flooder.Service(300);
    EXPECT_TRUE(p->disconnected);
    EXPECT_EQ(p->disconnectCode, static_cast<uint32_t>(protocol::WireDisconnect::Flooding));
    EXPECT_TRUE(rooms.child.WaitFor("throttling calls from 127.0.0.2", 2s)) << rooms.child.Output();
    EXPECT_TRUE(rooms.child.WaitFor("sending calls too fast", 2s)) << rooms.child.Output();

    // The VR device heard its partner leave (back to its game-loop screen), made a new room,
    // and a Director gets in.
    std::string second;
    for (int i = 0; i < 200 && second.empty(); ++i) {
        second = SpokenRoomName(actor.Output(), 1);
        if (second.empty()) std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(second.empty()) << actor.Output();
    const std::string timeline = actor.Output();
    EXPECT_NE(timeline.find("VR_GameLoop", timeline.find("reads out the room name")), std::string::npos) << timeline;
    CabinChild director({"director", "--server", rooms.Address(), "--room", second, "--lose", "--seconds", "80", "--user-data",
                         Scratch("director-data").string()},
                        Scratch("director.log"));
    EXPECT_EQ(director.Wait(90s), 0) << director.Output();
    EXPECT_EQ(actor.Wait(20s), 0) << actor.Output();
    EXPECT_TRUE(actor.Has("actor: 1 game played, each lost")) << actor.Output();
    EXPECT_FALSE(rooms.child.Has("cannot keep up")) << rooms.child.Output();
    EXPECT_FALSE(rooms.child.Has("dropping 127.0.0.1")) << rooms.child.Output();
}

// Names that would reach screens and logs with control bytes are refused at the door.
TEST(RoomAttack, NamesWithControlBytesAreRefused) {
    if (!std::filesystem::exists(cabin::test::CabinExecutable())) GTEST_SKIP() << "cabin executable not built";
    Rooms rooms;
    ASSERT_TRUE(rooms.Listening()) << rooms.child.Output();
    Attacker a(2);
    a.Connect(rooms.port, 2);
    a.Service(300);
    ASSERT_EQ(a.Count([](const Attacker::Peer& p) { return p.connected; }), 2u);

    a.Send(a.peers[0], Hello("nick\x1b[2J"));
    std::vector<uint8_t> out = Hello("fine");
    protocol::WriteJoinRoom(out, std::string("DUSK\0\xff", 6));
    protocol::WriteCreateRoom(out, "DUSK\x07", 2);
    a.Send(a.peers[1], out);
    a.Service(500);

    EXPECT_TRUE(a.peers[0].disconnected);
    EXPECT_EQ(a.peers[0].disconnectCode, static_cast<uint32_t>(protocol::WireDisconnect::ProtocolViolation));
    EXPECT_EQ(a.peers[1].refusals, (std::vector<int32_t>{static_cast<int32_t>(RoomError::InvalidArguments),
                                                         static_cast<int32_t>(RoomError::InvalidArguments)}));
    EXPECT_TRUE(rooms.child.WaitFor("nickname or region not printable", 2s)) << rooms.child.Output();
    const std::string log = rooms.child.Output();
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
}

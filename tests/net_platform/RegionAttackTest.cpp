// A region attacked from many addresses at once: guessers on 120 networks never turn an honest
// create away, a connection cannot stay outside a room by sending something now and then, and
// a churn of rooms does not flood the log. In-process server, loopback only, bounded in time.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "net_platform/Attacker.h"
#include "net_platform/EnetTestSupport.h"
#include "platform/net/Protocol.h"

using namespace std::chrono_literals;
using namespace platform::net;
using cabin::test::Attacker;
using cabin::test::ClientSettings;
using cabin::test::PumpUntil;
using cabin::test::ServerThread;

namespace {

// Port 0 makes the system choose a free port, so the tests read the real one from server.Port()
// after Start. Each test gets its own copy and can change limits on it before the server is built.
RoomServerSettings Settings() {
    RoomServerSettings s;
    s.port = 0;
    s.peerTimeoutMs = 1000;
    return s;
}

// Takes the protocol writers that need nothing but the output buffer, so that such a message can
// be built inside a Send call.
std::vector<uint8_t> Message(void (*write)(std::vector<uint8_t>&)) {
    std::vector<uint8_t> out;
    write(out);
    return out;
}

std::vector<uint8_t> Hello() {
    std::vector<uint8_t> out;
    protocol::WriteHello(out, "eu", "guesser");
    return out;
}

}  // namespace

TEST(RegionAttack, GuessersOnManyNetworksNeverTurnAnHonestCreateAway) {
    ServerThread server(Settings());
    ASSERT_TRUE(server.Start());
    std::vector<std::unique_ptr<Attacker>> guessers;
    for (int i = 0; i < 120; ++i) {
        guessers.push_back(std::make_unique<Attacker>(1, ("127.1." + std::to_string(i) + ".1").c_str()));
        ASSERT_TRUE(guessers.back()->Ok());
        guessers.back()->Connect(server.Port(), 1);
    }
    std::thread attack([&] {
        std::mt19937 random(7);
        // A fixed four seconds of guessing, the honest creates in the middle of it.
        const auto end = std::chrono::steady_clock::now() + 4s;
        // Until the join below, this thread alone touches the guessers; no lock guards them.
        while (std::chrono::steady_clock::now() < end) {
            for (auto& g : guessers) {
                g->Service(0, [&](Attacker::Peer& p) {
                    // The awaiting flag is set with each request sent and holds back the next one
                    // until it is cleared, so a peer has at most one request outstanding.
                    if (p.connected && !p.welcomed && !p.awaiting) {
                        g->Send(p, Hello());
                        p.awaiting = true;
                    }
                });
                for (Attacker::Peer& p : g->peers) {
                    if (!p.welcomed || p.awaiting || p.disconnected) continue;
                    std::vector<uint8_t> out;
                    // Guesses run from DUSK0 to DUSK9998 while the honest rooms are named EURO4000
                    // to EURO4014, so no guess can hit an honest room.
                    protocol::WriteJoinRoom(out, "DUSK" + std::to_string(random() % 9999));
                    g->Send(p, out);
                    p.awaiting = true;
                }
            }
        }
    });
    // The attack lasts four seconds from its thread's start, which leaves about three for the
    // fifteen creates.
    std::this_thread::sleep_for(1s);  // the guessing is in full swing
    int created = 0;
    for (int i = 0; i < 15; ++i) {
        EnetRoomClient honest(ClientSettings(server.Port(), "actor"));
        ASSERT_TRUE(honest.Connect("eu"));
        ASSERT_TRUE(PumpUntil({&honest}, [&] { return honest.IsConnected(); }, 2s));
        honest.CreateRoom("EURO" + std::to_string(4000 + i), 2);
        // Leaving Joining means success or refusal, so the wait ends early on both and InRoom
        // tells them apart. A refusal or a time-out only leaves the count short.
        if (PumpUntil({&honest}, [&] { return honest.State() != ClientState::Joining; }, 2s) && honest.InRoom()) ++created;
    }
    // The refusals are read only after the join, when no other thread writes them.
    attack.join();
    EXPECT_EQ(created, 15);
    size_t failedGuesses = 0, turnedAway = 0;
    for (auto& g : guessers)
        for (const Attacker::Peer& p : g->peers)
            for (int32_t code : p.refusals) {
                // Each comparison adds 0 or 1; a refusal with some other code counts in neither
                // total.
                failedGuesses += code == static_cast<int32_t>(RoomError::RoomDoesNotExist);
                turnedAway += code == static_cast<int32_t>(RoomError::TooManyAttempts);
            }
    EXPECT_GT(turnedAway, 0u) << "each guesser is refused on its own account";
    // Each address's budget of 20 and one more per 2 s: a wrong refill shows here.
    EXPECT_LE(failedGuesses, 120u * (20u + 4u));
}

TEST(RegionAttack, SendingNowAndThenOutsideARoomDoesNotKeepAConnection) {
    RoomServerSettings settings = Settings();
    // Several of the sends below, about 150 ms apart, fall within this limit. If they restarted
    // the idle clock, the connection would outlast the three-second loop.
    settings.idleOutsideRoomSeconds = 0.6;
    ServerThread server(settings);
    ASSERT_TRUE(server.Start());
    Attacker lingerer(1, "127.0.0.3");
    lingerer.Connect(server.Port(), 1);
    // Connecting, the hello and the welcome must all be done when this one call returns, as the
    // next line asserts.
    lingerer.Service(300, [&](Attacker::Peer& p) {
        if (p.connected && !p.awaiting) {
            lingerer.Send(p, Hello());
            p.awaiting = true;
        }
    });
    ASSERT_TRUE(lingerer.peers.at(0).welcomed);
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (!lingerer.peers[0].disconnected && std::chrono::steady_clock::now() < end) {
        // A valid message that leaves the sender where it was, since it never entered a room.
        lingerer.Send(lingerer.peers[0], Message(protocol::WriteLeaveRoom));
        lingerer.Service(150);
    }
    EXPECT_TRUE(lingerer.peers[0].disconnected);
    // The code matters as well: a connection lost for another reason would also show as
    // disconnected.
    EXPECT_EQ(lingerer.peers[0].disconnectCode, static_cast<uint32_t>(protocol::WireDisconnect::Idle));
}

TEST(RegionAttack, AChurnOfRoomsIsCountedNotListed) {
    std::mutex mutex;
    size_t lines = 0;
    std::string last;
    RoomServerSettings settings = Settings();
    // The callback holds references to the locals above, which are declared before the server and
    // so outlive it. The mutex covers calls from the server's thread.
    settings.report = [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        ++lines;
        last = line;
    };
    ServerThread server(settings);
    ASSERT_TRUE(server.Start());
    EnetRoomClient churner(ClientSettings(server.Port(), "churner"));
    ASSERT_TRUE(churner.Connect("eu"));
    ASSERT_TRUE(PumpUntil({&churner}, [&] { return churner.IsConnected(); }));
    int rooms = 0;
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < end) {
        churner.CreateRoom("CHURN" + std::to_string(rooms), 2);
        // A step that fails ends the loop instead of the test; the room count below then shows how
        // far it got.
        if (!PumpUntil({&churner}, [&] { return churner.InRoom(); }, 1s)) break;
        churner.LeaveRoom();
        if (!PumpUntil({&churner}, [&] { return churner.State() == ClientState::ConnectedToMaster; }, 1s)) break;
        // Counted only after both entering and leaving, and the number also gives the next room a
        // fresh name.
        ++rooms;
    }
    server.Stop();
    // Keeps the next check meaningful: with more than 300 rooms, one line per room would far
    // exceed 100.
    EXPECT_GT(rooms, 300);
    std::lock_guard<std::mutex> lock(mutex);
    // A burst of lines, then a few a second: nowhere near one per room.
    EXPECT_LT(lines, 100u) << rooms << " rooms; last line: " << last;
}

// Every slot held by rooms that nobody joins, from many networks: each new player gets in, and
// the oldest waiting room goes, its owner told why.
TEST(RegionAttack, RoomsNobodyJoinsGiveTheirSlotsToNewPlayers) {
    RoomServerSettings settings = Settings();
    // Ten squatters with four connections each fill these 40 slots exactly.
    settings.peersPerHost = 40;
    settings.maxConnectionsPerAddress = 32;  // the twenty players below all come from 127.0.0.1
    ServerThread server(settings);
    ASSERT_TRUE(server.Start());
    std::vector<std::unique_ptr<Attacker>> squatters;
    for (int i = 0; i < 10; ++i) {
        squatters.push_back(std::make_unique<Attacker>(4, ("127.2." + std::to_string(i) + ".1").c_str()));
        squatters.back()->Connect(server.Port(), 4);
    }
    int next = 0;
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (server.server.Stats().rooms.load() < 40 && std::chrono::steady_clock::now() < end)
        for (auto& s : squatters)
            s->Service(1, [&](Attacker::Peer& p) {
                // Each peer goes from hello to one create; joined stops it from asking for a
                // second room.
                if (p.connected && !p.welcomed && !p.awaiting) {
                    s->Send(p, Hello());
                    p.awaiting = true;
                } else if (p.welcomed && !p.awaiting && p.joined == 0) {
                    std::vector<uint8_t> out;
                    protocol::WriteCreateRoom(out, "WAIT" + std::to_string(next++), 2);
                    s->Send(p, out);
                    p.awaiting = true;
                }
            });
    ASSERT_EQ(server.server.Stats().rooms.load(), 40u) << "every slot is held";

    // The pairs stay: each one needs two more slots.
    std::vector<std::unique_ptr<EnetRoomClient>> players;
    for (int pair = 0; pair < 10; ++pair) {
        SCOPED_TRACE(pair);
        const auto started = std::chrono::steady_clock::now();
        players.push_back(std::make_unique<EnetRoomClient>(ClientSettings(server.Port(), "actor")));
        players.push_back(std::make_unique<EnetRoomClient>(ClientSettings(server.Port(), "director")));
        EnetRoomClient& actor = *players[players.size() - 2];
        EnetRoomClient& director = *players.back();
        ASSERT_TRUE(actor.Connect("eu"));
        ASSERT_TRUE(PumpUntil({&actor}, [&] { return actor.IsConnected(); }, 2s));
        actor.CreateRoom("DUSK" + std::to_string(100 + pair), 2);
        ASSERT_TRUE(PumpUntil({&actor}, [&] { return actor.InRoom(); }, 2s));
        ASSERT_TRUE(director.Connect("eu"));
        ASSERT_TRUE(PumpUntil({&actor, &director}, [&] { return director.IsConnected(); }, 2s));
        director.JoinRoom("DUSK" + std::to_string(100 + pair));
        ASSERT_TRUE(PumpUntil({&actor, &director}, [&] { return director.InRoom(); }, 2s));
        // One limit for the whole pair, tighter than the four waits of two seconds added together.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    }
    // Ten pairs need 20 slots and none was free, so at least 20 waiting rooms had to go.
    EXPECT_GE(server.server.Stats().roomsReclaimed.load(), 20u);
    size_t told = 0;
    for (auto& s : squatters) {
        // The squatters were not serviced while the players came in, so their disconnects are
        // collected here.
        s->Service(50);
        for (const Attacker::Peer& p : s->peers)
            told += p.disconnected && p.disconnectCode == static_cast<uint32_t>(protocol::WireDisconnect::RoomReclaimed);
    }
    EXPECT_GE(told, 20u);
}

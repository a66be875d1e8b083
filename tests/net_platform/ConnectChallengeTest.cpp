// The challenge before a connection: a request without a cookie made for its sender takes no
// slot and no state, so sources that never receive (forged, half-open) cannot fill the server,
// and new clients are spread over the workers of a process.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net_platform/EnetTestSupport.h"
#include "net_platform/ForgedFlood.h"
#include "platform/net/ConnectChallenge.h"
#include "platform/net/EnetLibrary.h"
#include "platform/net/RoomWorkers.h"

using namespace platform::net;
using cabin::test::ClientSettings;
using cabin::test::PumpUntil;
using cabin::test::ServerThread;

TEST(ConnectChallenge, ACookieHoldsForItsAddressAndAboutAMinute) {
    const auto secret = ConnectCookies::NewSecret();
    ConnectCookies one(secret), other(secret), stranger(ConnectCookies::NewSecret());
    const uint32_t host = 0x0100007f;
    const uint32_t cookie = one.Make(host, 40000, 1000.0);
    EXPECT_TRUE(other.Check(host, 40000, cookie, 1000.0)) << "workers of one process share the secret";
    EXPECT_TRUE(one.Check(host, 40000, cookie, 1040.0)) << "good into the next period";
    EXPECT_FALSE(one.Check(host, 40000, cookie, 1100.0)) << "stale after two periods";
    EXPECT_FALSE(one.Check(host, 40001, cookie, 1000.0)) << "another port";
    EXPECT_FALSE(one.Check(host + 1, 40000, cookie, 1000.0)) << "another address";
    EXPECT_FALSE(stranger.Check(host, 40000, cookie, 1000.0)) << "another server's secret";

    uint8_t request[cChallengeBytes], answer[cChallengeBytes];
    WriteChallengeRequest(request);
    WriteChallengeAnswer(answer, cookie, 7777);
    EXPECT_TRUE(IsChallengeRequest(request, sizeof request));
    EXPECT_FALSE(IsChallengeRequest(answer, sizeof answer));
    EXPECT_FALSE(IsChallengeRequest(request, sizeof request - 1)) << "a request is never smaller than its answer";
    uint32_t read = 0;
    uint16_t port = 0;
    ASSERT_TRUE(ReadChallengeAnswer(answer, sizeof answer, read, port));
    EXPECT_EQ(read, cookie);
    EXPECT_EQ(port, 7777);
}

TEST(ConnectChallenge, RequestsWithoutOurCookieTakeNoSlotAndPlayersStillMeet) {
    RoomServerSettings settings;
    settings.port = 0;
    settings.peersPerHost = 64;  // fewer slots than the flood below asks for
    ServerThread server(settings);
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(EnetLibrary::Acquire());
    // Sources that never read their answers: each asks for connections with no cookie or a guessed one.
    std::vector<ENetHost*> flood;
    for (int i = 0; i < 40; ++i) {
        ENetAddress from{};
        enet_address_set_host_ip(&from, ("127.0.0." + std::to_string(2 + i)).c_str());
        from.port = 0;
        ENetHost* host = enet_host_create(&from, 8, 1, 0, 0);
        ASSERT_NE(host, nullptr);
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = server.Port();
        for (int k = 0; k < 8; ++k) enet_host_connect(host, &to, 1, k == 0 ? 0u : 0x9e3779b9u * static_cast<uint32_t>(k));
        enet_host_flush(host);
        flood.push_back(host);
    }
    EnetRoomClient actor(ClientSettings(server.Port(), "actor")), director(ClientSettings(server.Port(), "director"));
    ASSERT_TRUE(actor.Connect("eu"));
    ASSERT_TRUE(director.Connect("eu"));
    ASSERT_TRUE(PumpUntil({&actor, &director}, [&] { return actor.IsConnected() && director.IsConnected(); },
                          std::chrono::milliseconds(2000)));
    actor.CreateRoom("DUSK8031", 2);
    ASSERT_TRUE(PumpUntil({&actor}, [&] { return actor.InRoom(); }, std::chrono::milliseconds(2000)));
    director.JoinRoom("DUSK8031");
    EXPECT_TRUE(PumpUntil({&actor, &director}, [&] { return director.InRoom(); }, std::chrono::milliseconds(2000)));
    EXPECT_GE(server.server.Stats().connectsWithoutCookie.load(), 40u * 8u);
    EXPECT_EQ(server.server.Stats().peersConnected.load(), 2u);
    for (ENetHost* host : flood) enet_host_destroy(host);
    EnetLibrary::Release();
}

// Forged sources (the full-size run is bench/room_attack forged): each asks once, none reads
// its answer. A pair meets while the flood is on, and nothing of the flood is held.
TEST(ConnectChallenge, AFloodFromForgedSourcesHoldsNothingAndPlayersStillMeet) {
    RoomServerSettings settings;
    settings.port = 0;
    ServerThread server(settings);
    ASSERT_TRUE(server.Start());
    cabin::test::ForgedFlood flood(server.Port());
    ASSERT_TRUE(flood.Ok());
    constexpr uint32_t cSources = 40000;
    std::thread sender([&] {
        while (flood.sent() < cSources) {
            flood.Send(40, cSources);  // about 40,000 a second, so the pair meets during it
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EnetRoomClient actor(ClientSettings(server.Port(), "actor")), director(ClientSettings(server.Port(), "director"));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(actor.Connect("eu"));
    EXPECT_TRUE(director.Connect("eu"));
    EXPECT_TRUE(PumpUntil({&actor, &director}, [&] { return actor.IsConnected() && director.IsConnected(); },
                          std::chrono::milliseconds(2000)));
    EXPECT_LT(flood.sent(), cSources) << "the pair came while the flood was on";
    actor.CreateRoom("DUSK8032", 2);
    EXPECT_TRUE(PumpUntil({&actor}, [&] { return actor.InRoom(); }, std::chrono::milliseconds(2000)));
    director.JoinRoom("DUSK8032");
    EXPECT_TRUE(PumpUntil({&actor, &director}, [&] { return director.InRoom(); }, std::chrono::milliseconds(2000)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    sender.join();
    // The server has seen the flood (the connection requests all, the challenges up to its
    // answers' budget) and holds the pair alone.
    const auto& stats = server.server.Stats();
    EXPECT_TRUE(PumpUntil({&actor, &director}, [&] { return stats.connectsWithoutCookie.load() >= cSources / 2; },
                          std::chrono::milliseconds(3000)))
        << stats.connectsWithoutCookie.load();
    EXPECT_GT(stats.challengesAnswered.load(), 0u);
    EXPECT_EQ(stats.peersConnected.load(), 2u);
}

TEST(ConnectChallenge, NewClientsAreSpreadOverTheWorkers) {
    RoomServerSettings settings;
    settings.port = 0;
    RoomWorkers workers(settings, 3);
    ASSERT_TRUE(workers.Start());
    std::vector<std::unique_ptr<EnetRoomClient>> clients;
    for (int i = 0; i < 6; ++i) {
        // Each asks only once the one before it is counted, as players arrive over time.
        clients.push_back(std::make_unique<EnetRoomClient>(ClientSettings(workers.Ports().front(), "player")));
        ASSERT_TRUE(clients.back()->Connect("eu"));
        auto* c = clients.back().get();
        ASSERT_TRUE(PumpUntil({c}, [&] { return c->IsConnected(); }));
        const size_t connected = static_cast<size_t>(i + 1);
        ASSERT_TRUE(PumpUntil({c}, [&] { return workers.Sum().peers == connected; }));
    }
    for (size_t w = 0; w < 3; ++w) EXPECT_EQ(workers.Worker(w).Stats().peersConnected.load(), 2u) << "worker " << w;
}

// A region served by three `cabin rooms` processes sharing one directory (a redis-server of the
// test's own): pairs of a `cabin actor` and a `cabin director` process (each given the three
// servers with a random one first, not necessarily the same one) play whole games, while one
// server is killed mid-game and the directory is stopped for ten seconds. The Director is
// started with the room name the VR player reads out, as a person types what they hear.
//
// A pair whose server died is back at the warning on both devices and plays on, as people
// would: the devices try the next server, the VR player creates a room again and reads out its
// name, the Director (a new process: one is given a name only once) joins it, and they finish a
// game. So does the pair that came while the directory was away, once it is back.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/RedisProcess.h"
#include "support/RoomNames.h"

namespace {

using Clock = std::chrono::steady_clock;
using cabin::test::CabinChild;
using cabin::test::Count;
using cabin::test::LastRoomName;

constexpr int cPairs = 30;
constexpr int cWonPairs = 3;  // the rest lose, which is quicker
constexpr int cKilledServer = 2;

struct Pair {
    int index = 0;
    int server = 0, directorServer = 0;  // the first server each device tries
    bool lose = true;
    bool counted = true;  // false: ended by the test (still running at the deadline)
    std::unique_ptr<CabinChild> actor, director;
    std::string room;            // the name the running Director was given
    int directors = 0;           // Director processes started
    bool directorIn = false;     // the Director was in the room when the server died
    bool directorBack = false;   // a Director process went back to the warning
    std::string earlierDirectors;  // the output of Director processes the test ended
    int actorExit = -2, directorExit = -2;  // -2: not yet ended
    std::string actorOut, directorOut;
    std::optional<Clock::time_point> actorGone;
};

// The Director's connection was lost in a game (not the room closing once the game ended).
bool BackAtWarning(const std::string& directorOut) {
    static const std::regex lost("director  state Warning \\(back from (?!EndGame)");
    return std::regex_search(directorOut, lost);
}

// The VR player's game in its last room has ended.
bool GameOver(const std::string& actorOut) {
    const size_t read = actorOut.rfind("reads out the room name"), ended = actorOut.rfind("actor     state EndGame");
    return ended != std::string::npos && (read == std::string::npos || ended > read);
}

std::vector<std::string> RoomsCreated(const std::string& serverLog) {
    static const std::regex created("created room ([A-Z0-9]+) ");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(serverLog.begin(), serverLog.end(), created); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

}  // namespace

TEST(RoomFleet, PairsPlayWholeGamesAcrossThreeServersThroughADeadServerAndADirectoryOutage) {
    if (!std::filesystem::exists(cabin::test::CabinExecutable())) GTEST_SKIP() << "cabin executable not built";
    if (std::string why = cabin::test::RedisProcess::Missing(); !why.empty()) GTEST_SKIP() << why;
    cabin::test::RedisProcess redis;
    ASSERT_TRUE(redis.Start());
    const auto folder = std::filesystem::temp_directory_path() / ("cabin-fleet-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    std::vector<std::unique_ptr<CabinChild>> servers;
    std::vector<uint16_t> ports;
    for (int s = 0; s < 3; ++s) {
        ports.push_back(cabin::test::FreeUdpPort());
        servers.push_back(std::make_unique<CabinChild>(
            std::vector<std::string>{"rooms", "--port", std::to_string(ports.back()), "--bind", "127.0.0.1", "--directory",
                                     redis.Url(), "--lease", "2", "--status-every", "3600",
                                     "--trust-lan"},  // every device here shares one address
            folder / ("rooms-" + std::to_string(s) + ".log")));
        ASSERT_TRUE(servers.back()->WaitFor("Rooms: listening", std::chrono::seconds(10))) << servers.back()->Output();
    }

    // Each device process costs about a quarter of a core and half a GiB under the sanitizers.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t concurrency = std::clamp<size_t>(cores, 4, 8);
    std::mt19937 random(30);
    std::vector<Pair> pairs;
    pairs.reserve(cPairs * 2);
    auto add = [&](bool lose, int server, int directorServer) {
        Pair& p = pairs.emplace_back();
        p.index = static_cast<int>(pairs.size()) - 1;
        p.server = server;
        p.directorServer = directorServer;
        p.lose = lose;
        return p.index;
    };
    for (int i = 0; i < cPairs; ++i) {
        const int server = static_cast<int>(random() % 3);
        add(i >= cWonPairs, server, static_cast<int>(random() % 3));
    }
    // Its first server, then the other two: a device that cannot reach one tries the next.
    auto serverList = [&](int first) {
        std::string list;
        for (int k = 0; k < 3; ++k) list += (k ? "," : "") + std::string("127.0.0.1:") + std::to_string(ports[(first + k) % 3]);
        return list;
    };
    auto device = [&](const Pair& p, const char* role, int server) {
        std::vector<std::string> args = {role, "--server", serverList(server), "--seconds", "600", "--user-data",
                                         (folder / (std::string(role) + "-" + std::to_string(p.index))).string()};
        if (p.lose) args.push_back("--lose");
        return args;
    };
    auto launch = [&](Pair& p) {
        p.actor = std::make_unique<CabinChild>(device(p, "actor", p.server), folder / ("actor-" + std::to_string(p.index) + ".log"));
    };
    // The Director of the pair types the name it heard; the same phone each time (its user data).
    auto startDirector = [&](Pair& p, const std::string& room) {
        std::vector<std::string> args = device(p, "director", p.directorServer);
        args.insert(args.end(), {"--room", room});
        const auto log = folder / ("director-" + std::to_string(p.index) + "-" + std::to_string(p.directors++) + ".log");
        p.director = std::make_unique<CabinChild>(args, log);
        p.room = room;
    };
    auto running = [](const Pair& p) { return p.actor && (p.actorExit == -2 || (p.director && p.directorExit == -2)); };
    auto end = [](Pair& p) {
        for (auto* child : {p.actor.get(), p.director.get()})
            if (child) child->Signal(SIGKILL);
        if (p.actorExit == -2) p.actorExit = p.actor->Wait(std::chrono::seconds(5));
        if (p.director && p.directorExit == -2) p.directorExit = p.director->Wait(std::chrono::seconds(5));
        p.actorOut = p.actor->Output();
        if (p.director) p.directorOut = p.director->Output();
        p.counted = false;
    };

    const auto start = Clock::now();
    const auto deadline = start + std::chrono::minutes(15);
    size_t next = 0;
    bool killed = false, outage = false, outageOver = false;
    int probe = -1;
    Clock::time_point outageEnd;
    std::set<int> onKilled;   // pairs whose room the killed server held
    std::set<int> elsewhere;  // pairs in a room of another server at that moment
    std::set<int> backAtWarning;
    std::set<std::string> sharedNames;
    while (Clock::now() < deadline) {
        size_t active = 0;
        bool left = next < pairs.size();
        for (Pair& p : pairs) {
            if (!running(p)) continue;
            if (p.actorExit == -2 && p.actor->Exited()) {
                p.actorExit = p.actor->Wait(std::chrono::milliseconds(0));
                p.actorOut = p.actor->Output();
            }
            if (p.director && p.directorExit == -2 && p.director->Exited()) {
                p.directorExit = p.director->Wait(std::chrono::milliseconds(0));
                p.directorOut = p.director->Output();
            }
            // The Director starts once the VR player has read out a name, and starts over with a
            // new one: at once when it never got into the old room, else once it is back at the
            // warning (the connection lost) or gone.
            if (p.actorExit == -2) {
                const std::string room = LastRoomName(p.actor->Output());
                if (!room.empty() && !p.director) {
                    startDirector(p, room);
                } else if (!room.empty() && room != p.room) {
                    const std::string out = p.director->Output();
                    if (p.directorExit != -2 || out.find("director  state PreScenario") == std::string::npos || BackAtWarning(out)) {
                        p.directorBack = p.directorBack || BackAtWarning(out);
                        if (p.directorExit == -2) {
                            p.director->Signal(SIGKILL);
                            p.director->Wait(std::chrono::seconds(5));
                        }
                        p.earlierDirectors += p.director->Output();
                        p.directorExit = -2;
                        startDirector(p, room);
                    }
                }
            }
            // Once the VR player has left, its Director has a few seconds to finish.
            if (p.actorExit != -2 && p.director && p.directorExit == -2 && !p.actorGone) p.actorGone = Clock::now();
            if (p.actorGone && p.directorExit == -2 && Clock::now() - *p.actorGone > std::chrono::seconds(30)) {
                p.directorExit = p.director->Wait(std::chrono::milliseconds(0));
                p.directorOut = p.director->Output();
            }
            if (running(p)) {
                ++active;
                left = true;
            }
        }
        if (!left) break;
        ASSERT_FALSE(!killed && active == 0 && next >= 12) << "the first wave ended with no room on the server to kill";
        // A name is held by one room at a time in the region: no two pairs playing at once are in
        // rooms of one name (a name drawn again after its room closed is another room).
        {
            std::map<std::string, int> inRoom;
            for (Pair& p : pairs) {
                if (!running(p) || p.actorExit != -2) continue;
                const std::string out = p.actor->Output();
                const std::string room = LastRoomName(out);
                // Out of that room once the game ended or the connection was lost.
                const size_t read = out.rfind("reads out the room name");
                const size_t ended = out.rfind("actor     state EndGame"), back = out.rfind("actor     state Warning");
                if (room.empty() || (ended != std::string::npos && ended > read) || (back != std::string::npos && back > read)) continue;
                const auto [at, fresh] = inRoom.emplace(room, p.index);
                if (!fresh) sharedNames.insert(room + " (pairs " + std::to_string(at->second) + " and " + std::to_string(p.index) + ")");
            }
        }
        // A first wave until the kill; none while the directory is away; then the rest.
        while (active < concurrency && next < pairs.size() && (killed || next < 12) && !(outage && !outageOver)) {
            Pair& p = pairs[next++];
            if (p.actor) continue;  // the probe, started at once
            launch(p);
            ++active;
        }
        // Mid-game (or, failing that, with both devices in a room, or one, a while on), the third server dies.
        if (!killed) {
            const std::vector<std::string> held = RoomsCreated(servers[cKilledServer]->Output());
            std::map<std::string, int> playing;
            bool inGame = false, inRoom = false, bothIn = false, racing = false;
            for (Pair& p : pairs) {
                if (!running(p) || p.actorExit != -2) continue;
                const std::string out = p.actor->Output();
                const std::string room = LastRoomName(out);
                if (room.empty()) continue;
                if (GameOver(out)) continue;  // neither: its game is over
                playing[room] = p.index;
                if (std::find(held.begin(), held.end(), room) == held.end()) continue;
                inRoom = true;
                // A lost game lasts seconds: it may end on the VR device before it notices.
                const bool gameLoop = out.find("actor     state GameLoop") != std::string::npos;
                racing = racing || (gameLoop && p.lose);
                inGame = inGame || (gameLoop && !p.lose);
                bothIn = bothIn || out.find("actor     state PreScenario") != std::string::npos;
            }
            const auto since = Clock::now() - start;
            if (!racing && (inGame || (bothIn && since > std::chrono::seconds(45)) || (inRoom && since > std::chrono::seconds(90)))) {
                for (const auto& [room, pair] : playing) {
                    (std::find(held.begin(), held.end(), room) != held.end() ? onKilled : elsewhere).insert(pair);
                    Pair& p = pairs[pair];
                    p.directorIn = p.director && p.room == room && p.director->Has("director  state PreScenario");
                }
                servers[cKilledServer]->Signal(SIGKILL);
                killed = true;
            }
        }
        // Its pairs go back to the warning on both devices (the Director only if it was in), and play on.
        for (int i : onKilled) {
            Pair& p = pairs[i];
            if (backAtWarning.count(i)) continue;
            const std::string out = p.actorExit == -2 ? p.actor->Output() : p.actorOut;
            if (p.director && p.directorExit == -2) p.directorBack = p.directorBack || BackAtWarning(p.director->Output());
            if (Count(out, "actor     state Warning") >= 2 && (p.directorBack || !p.directorIn)) backAtWarning.insert(i);
        }
        // Later, with games in progress on the others: the directory is away for ten seconds,
        // and a pair that starts then is refused.
        if (killed && !outage && next >= 18) {
            redis.Stop();
            outage = true;
            outageEnd = Clock::now() + std::chrono::seconds(10);
            probe = add(true, 0, 1);
            launch(pairs[probe]);
        }
        if (outage && !outageOver && Clock::now() >= outageEnd) {
            ASSERT_TRUE(redis.Start());
            outageOver = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    size_t counted = 0;
    for (const Pair& p : pairs) counted += p.counted;
    std::printf("fleet: %zu pairs played (and %zu ended by the test) in %.0f s, %zu at a time\n", counted,
                pairs.size() - counted, seconds, concurrency);
    for (Pair& p : pairs)
        if (running(p)) end(p);
    ASSERT_TRUE(killed && outageOver);

    const char* each[2] = {" game played, each won", " game played, each lost"};
    for (const Pair& p : pairs) {
        if (!p.counted) continue;
        SCOPED_TRACE("pair " + std::to_string(p.index) + " through servers " + std::to_string(p.server) + " and " +
                     std::to_string(p.directorServer));
        EXPECT_EQ(p.actorExit, 0) << p.actorOut;
        EXPECT_NE(p.actorOut.find(std::string("actor: 1") + each[p.lose]), std::string::npos) << p.actorOut;
        EXPECT_EQ(p.directorExit, 0) << p.earlierDirectors << p.directorOut;
        EXPECT_NE(p.directorOut.find(std::string("director: 1") + each[p.lose]), std::string::npos) << p.directorOut;
    }
    // The dead server's pairs were back at the warning on both devices, and then played a game
    // (above) on another; the others never heard of it.
    EXPECT_FALSE(onKilled.empty());
    EXPECT_EQ(backAtWarning, onKilled);
    for (int i : onKilled) {
        const std::string& out = pairs[i].actorOut;
        const size_t back = out.find("actor     state Warning ("), ended = out.rfind("actor     shows VR_End: ");
        EXPECT_TRUE(back != std::string::npos && ended != std::string::npos && back < ended) << "pair " << i << "\n" << out;
        if (pairs[i].directorIn) {
            EXPECT_GE(pairs[i].directors, 2) << "pair " << i;
        }
    }
    // The pair that came during the outage was told to try again, and did once it was over.
    EXPECT_NE(pairs[probe].actorOut.find("the room service is busy, try again"), std::string::npos) << pairs[probe].actorOut;
    for (int i : elsewhere) {
        const Pair& p = pairs[i];
        if (!p.counted) continue;
        EXPECT_EQ(Count(p.actorOut, "actor     state Warning"), 1u) << "pair " << i << "\n" << p.actorOut;
        if (p.directorIn) {
            EXPECT_EQ(p.directors, 1) << "pair " << i << "\n" << p.earlierDirectors;
            EXPECT_FALSE(BackAtWarning(p.directorOut)) << "pair " << i << "\n" << p.directorOut;
        }
    }

    // No name was held by two rooms at once; the pair that came during the outage was refused
    // with the message, and the servers found the directory again.
    for (const std::string& name : sharedNames) ADD_FAILURE() << "two pairs played in room " << name << " at once";
    std::string logs;
    for (auto& server : servers) logs += server->Output();
    EXPECT_NE(logs.find("the room service is busy, try again"), std::string::npos) << pairs[probe].actorOut;
    EXPECT_NE(logs.find("the directory is back"), std::string::npos);

    servers.clear();
    std::filesystem::remove_all(folder);
}

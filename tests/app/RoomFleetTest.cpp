// A region served by three `cabin rooms` processes sharing one directory (a redis-server of the
// test's own): pairs of devices (`cabin play --server`, both autopilots in one process, each
// device with its own connection, given the three servers with a random one first) play whole
// games, while one server is killed mid-game and the directory is stopped for ten seconds.
//
// A pair whose server died is back at the warning on both devices and plays on, as people
// would: the devices try the next server, the VR player creates a room again, the Director
// joins it, and they finish a game. So does the pair that came while the directory was away,
// once it is back.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/RedisProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using cabin::test::CabinChild;

constexpr int cPairs = 30;
constexpr int cWonPairs = 3;  // the rest lose, which is quicker
constexpr int cKilledServer = 2;

struct Pair {
    int index = 0;
    int server = 0;
    bool lose = true;
    bool counted = true;  // false: ended by the test (still running at the deadline)
    std::unique_ptr<CabinChild> child;
    std::filesystem::path log;
    int exitCode = -2;  // -2: not yet ended
    std::string output;
};

// The room the pair's VR player read out, or empty.
std::string RoomOf(const std::string& output) {
    static const std::regex read("reads out the room name \"([A-Z0-9]+)\"");
    std::smatch match;
    std::string last;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), read); it != std::sregex_iterator(); ++it)
        last = (*it)[1];
    return last;
}

std::vector<std::string> RoomsCreated(const std::string& serverLog) {
    static const std::regex created("created room ([A-Z0-9]+) ");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(serverLog.begin(), serverLog.end(), created); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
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
    auto add = [&](bool lose, int server) {
        Pair& p = pairs.emplace_back();
        p.index = static_cast<int>(pairs.size()) - 1;
        p.server = server;
        p.lose = lose;
        p.log = folder / ("pair-" + std::to_string(p.index) + ".log");
        return p.index;
    };
    for (int i = 0; i < cPairs; ++i) add(i >= cWonPairs, static_cast<int>(random() % 3));
    auto launch = [&](Pair& p) {
        // Its server first, then the other two: a device that cannot reach one tries the next.
        std::string list;
        for (int k = 0; k < 3; ++k) list += (k ? "," : "") + std::string("127.0.0.1:") + std::to_string(ports[(p.server + k) % 3]);
        std::vector<std::string> args = {"play", "--server", list, "--games", "1", "--no-record"};
        if (p.lose) args.push_back("--lose");
        p.child = std::make_unique<CabinChild>(args, p.log);
    };
    auto running = [](const Pair& p) { return p.child && p.exitCode == -2; };
    auto end = [](Pair& p) {
        p.child->Signal(SIGKILL);
        p.exitCode = p.child->Wait(std::chrono::seconds(5));
        p.output = p.child->Output();
        p.counted = false;
    };

    const auto start = Clock::now();
    const auto deadline = start + std::chrono::minutes(15);
    size_t next = 0;
    bool killed = false, outage = false, outageOver = false;
    int probe = -1;
    Clock::time_point killedAt, outageEnd;
    std::set<int> onKilled;   // pairs whose room the killed server held
    std::set<int> elsewhere;  // pairs in a room of another server at that moment
    std::set<int> backAtWarning;
    std::set<std::string> sharedNames;
    while (Clock::now() < deadline) {
        size_t active = 0;
        bool left = next < pairs.size();
        for (Pair& p : pairs) {
            if (!running(p)) continue;
            if (p.child->Exited()) {
                p.exitCode = p.child->Wait(std::chrono::milliseconds(0));
                p.output = p.child->Output();
            } else {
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
                if (!running(p)) continue;
                const std::string out = p.child->Output();
                const std::string room = RoomOf(out);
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
            if (p.child) continue;  // the probe, started at once
            launch(p);
            ++active;
        }
        // Mid-game (or, failing that, in a room a while on), the third server dies.
        if (!killed) {
            const std::vector<std::string> held = RoomsCreated(servers[cKilledServer]->Output());
            std::map<std::string, int> playing;
            bool inGame = false, inRoom = false;
            for (Pair& p : pairs) {
                if (!running(p)) continue;
                const std::string out = p.child->Output();
                const std::string room = RoomOf(out);
                if (room.empty()) continue;
                playing[room] = p.index;
                if (std::find(held.begin(), held.end(), room) == held.end()) continue;
                inRoom = true;
                inGame = inGame || (out.find("actor     state GameLoop") != std::string::npos &&
                                    out.find("actor     state EndGame") == std::string::npos);
            }
            if (inGame || (inRoom && Clock::now() - start > std::chrono::seconds(90))) {
                for (const auto& [room, pair] : playing)
                    (std::find(held.begin(), held.end(), room) != held.end() ? onKilled : elsewhere).insert(pair);
                servers[cKilledServer]->Signal(SIGKILL);
                killed = true;
                killedAt = Clock::now();
            }
        }
        // Its pairs go back to the warning on both devices, and play on.
        for (int i : onKilled) {
            Pair& p = pairs[i];
            if (backAtWarning.count(i)) continue;
            const std::string out = running(p) ? p.child->Output() : p.output;
            if (Count(out, "actor     state Warning") >= 2 && Count(out, "director  state Warning") >= 2) backAtWarning.insert(i);
        }
        // Later, with games in progress on the others: the directory is away for ten seconds,
        // and a pair that starts then is refused.
        if (killed && !outage && next >= 18) {
            redis.Stop();
            outage = true;
            outageEnd = Clock::now() + std::chrono::seconds(10);
            probe = add(true, 0);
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

    for (const Pair& p : pairs) {
        if (!p.counted) continue;
        SCOPED_TRACE("pair " + std::to_string(p.index) + " through server " + std::to_string(p.server));
        EXPECT_EQ(p.exitCode, 0) << p.output;
        EXPECT_NE(p.output.find(p.lose ? "play: 1 game played, each lost" : "play: 1 game played, each won"), std::string::npos)
            << p.output;
    }
    // The dead server's pairs were back at the warning on both devices, and then played a game
    // (above) on another; the others never heard of it.
    EXPECT_FALSE(onKilled.empty());
    EXPECT_EQ(backAtWarning, onKilled);
    for (int i : onKilled) {
        const std::string& out = pairs[i].output;
        const size_t back = out.find("actor     state Warning ("), ended = out.rfind("actor     shows VR_End: ");
        EXPECT_TRUE(back != std::string::npos && ended != std::string::npos && back < ended) << "pair " << i << "\n" << out;
    }
    // The pair that came during the outage was told to try again, and did once it was over.
    EXPECT_NE(pairs[probe].output.find("the room service is busy, try again"), std::string::npos) << pairs[probe].output;
    for (int i : elsewhere)
        if (pairs[i].counted) EXPECT_EQ(Count(pairs[i].output, "actor     state Warning"), 1u) << "pair " << i << "\n" << pairs[i].output;

    // No name was held by two rooms at once; the pair that came during the outage was refused
    // with the message, and the servers found the directory again.
    for (const std::string& name : sharedNames) ADD_FAILURE() << "two pairs played in room " << name << " at once";
    std::string logs;
    for (auto& server : servers) logs += server->Output();
    EXPECT_NE(logs.find("the room service is busy, try again"), std::string::npos) << pairs[probe].output;
    EXPECT_NE(logs.find("the directory is back"), std::string::npos);

    servers.clear();
    std::filesystem::remove_all(folder);
}

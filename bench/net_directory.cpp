// What the directory (Redis) costs the rooms: claims and finds per second from server threads
// against one redis-server of the benchmark's own, and creates and joins per second through a
// room server with the directory against the same server without it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/net_bench_support.h"
#include "platform/net/EnetRoomClient.h"
#include "platform/net/RoomDirectory.h"
#include "platform/net/RoomServer.h"
#include "support/RedisProcess.h"

using namespace platform::net;
using Clock = std::chrono::steady_clock;

namespace {

// Runs two timed benchmarks that share one lazily started redis-server and report the same
// counter, creates_and_joins_per_s. The first calls RoomDirectory straight from worker threads
// until a common deadline. The second drives pairs of clients from a single thread through a
// BenchServer, stepping each pair through create, join, leave and back, and its first argument
// decides whether the server gets the directory. Both count a create and a join as one each, then
// divide the total by this fixed window.
constexpr double cSeconds = 3.0;

// A redis-server on a free loopback port, nothing on disk, for the whole run (the tests' own).
cabin::test::RedisProcess& TheRedis() {
    static cabin::test::RedisProcess redis;
    // A function-local static is initialised once even if threads race here, so Start runs on the
    // first call only. Its result is dropped, so callers must ask Running() themselves.
    static const bool started = redis.Start();
    (void)started;
    return redis;
}

// Each thread is a server of its own: claims a fresh name, finds it, releases it.
void BM_DirectoryCalls(benchmark::State& state) {
    cabin::test::RedisProcess& redis = TheRedis();
    if (!redis.Running()) {
        state.SkipWithError("redis-server did not start");
        return;
    }
    const int threads = static_cast<int>(state.range(0));
    std::atomic<uint64_t> calls{0};
    for (auto _ : state) {
        std::vector<std::thread> workers;
        // One deadline taken before the threads start, so all workers stop at the same moment
        // however late each began.
        const auto end = Clock::now() + std::chrono::duration<double>(cSeconds);
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                RoomDirectorySettings settings;
                std::string error;
                ParseDirectoryUrl(redis.Url(), settings.address, error);
                settings.host = "127.0.0.1";
                // The port gives each worker a different identity: with four threads, 40000 to
                // 40003.
                settings.port = static_cast<uint16_t>(40000 + t);
                settings.leaseSeconds = 30.0;
                RoomDirectory directory(settings);
                directory.Renew(0.0, {});
                uint64_t mine = 0;
                for (int i = 0; Clock::now() < end; ++i) {
                    // Thread and pass number make the name unique within the run, such as B2N7, so
                    // workers never compete for a room.
                    const std::string name = "B" + std::to_string(t) + "N" + std::to_string(i);
                    directory.Claim("eu", name);
                    directory.Find("eu", name);
                    directory.Release("eu", name);
                    mine += 2;  // a create's claim and a join's find; the release rides along
                }
                directory.Withdraw();
                // Added once per thread after its loop, which keeps the shared atomic out of the
                // timed calls.
                calls += mine;
            });
        for (auto& w : workers) w.join();
        state.SetIterationTime(cSeconds);
    }
    state.counters["creates_and_joins_per_s"] = static_cast<double>(calls.load()) / cSeconds;
}

// Pairs on one server: the actor creates a fresh room, the director joins it, both leave; with
// and without the directory behind the server.
void BM_CreateAndJoinThroughServer(benchmark::State& state) {
    const bool withDirectory = state.range(0) != 0;
    const int pairs = static_cast<int>(state.range(1));
    cabin::test::RedisProcess& redis = TheRedis();
    RoomServerSettings settings = cabin::bench::QuietServerSettings();
    settings.joinFailBudget = 1000;
    if (withDirectory) {
        // Only the case with the directory depends on redis; the other runs even if it failed to
        // start.
        if (!redis.Running()) {
            state.SkipWithError("redis-server did not start");
            return;
        }
        settings.directory = redis.Url();
        settings.directoryLeaseSeconds = 30.0;
    }
    cabin::bench::BenchServer server(settings);
    if (!server.server.Running()) {
        state.SkipWithError("server did not start");
        return;
    }
    uint64_t done = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<EnetRoomClient>> actors, directors;
        for (int p = 0; p < pairs; ++p) {
            EnetClientSettings s;
            s.serverPort = server.Port();
            s.nickName = "actor";
            actors.push_back(std::make_unique<EnetRoomClient>(s));
            s.nickName = "director";
            directors.push_back(std::make_unique<EnetRoomClient>(s));
            actors.back()->Connect("eu");
            directors.back()->Connect("eu");
        }
        // Clients make progress only while serviced, so this runs both while connecting and on
        // each pass of the timed loop.
        auto serviceAll = [&] {
            for (auto& c : actors) c->Service();
            for (auto& c : directors) c->Service();
        };
        const auto connectBy = Clock::now() + std::chrono::seconds(5);
        auto connected = [&] {
            for (auto& c : actors)
                if (!c->IsConnected()) return false;
            for (auto& c : directors)
                if (!c->IsConnected()) return false;
            return true;
        };
        while (!connected() && Clock::now() < connectBy) serviceAll();
        std::vector<int> step(pairs, 0), round(pairs, 0);
        // Taken after the connecting phase, so handshakes stay outside the window.
        const auto start = Clock::now();
        const auto end = start + std::chrono::duration<double>(cSeconds);
        while (Clock::now() < end) {
            serviceAll();
            for (int p = 0; p < pairs; ++p) {
                EnetRoomClient& a = *actors[p];
                EnetRoomClient& d = *directors[p];
                // Changes only when step 3 raises the round, so create and join see the same name,
                // for example P3R7.
                const std::string name = "P" + std::to_string(p) + "R" + std::to_string(round[p]);
                // A pair takes at most one step per pass and never blocks, so a slow one does not
                // hold up the rest.
                switch (step[p]) {
                    case 0:
                        if (a.State() == ClientState::ConnectedToMaster && a.CreateRoom(name, 2)) step[p] = 1;
                        break;
                    case 1:
                        if (a.InRoom()) {
                            ++done;
                            if (d.JoinRoom(name)) step[p] = 2;
                        }
                        break;
                    case 2:
                        if (d.InRoom()) {
                            ++done;
                            a.LeaveRoom();
                            d.LeaveRoom();
                            step[p] = 3;
                        }
                        break;
                    case 3:
                        // Both must be back on the master before the next round, since step 0
                        // checks only the actor.
                        if (a.State() == ClientState::ConnectedToMaster && d.State() == ClientState::ConnectedToMaster) {
                            ++round[p];
                            step[p] = 0;
                        }
                        break;
                }
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    // A full round adds two: 3,000 rounds in the window give 6,000 / 3 = 2,000 per second.
    state.counters["creates_and_joins_per_s"] = static_cast<double>(done) / cSeconds;
}

}  // namespace

// Keep one iteration: the count builds up across iterations but is divided by a single window.
BENCHMARK(BM_DirectoryCalls)->ArgNames({"threads"})->Arg(1)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CreateAndJoinThroughServer)
    ->ArgNames({"directory", "pairs"})
    ->Args({0, 64})
    ->Args({1, 64})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();

// What the directory (Redis) costs the rooms: claims and finds per second from server threads
// against one redis-server of the benchmark's own, and creates and joins per second through a
// room server with the directory against the same server without it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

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

using namespace platform::net;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double cSeconds = 3.0;

// A redis-server on a free loopback port, nothing on disk, for the whole run.
class Redis {
public:
    Redis() {
        int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(probe);
        port = ntohs(addr.sin_port);
        const std::string text = std::to_string(port);
        pid = ::fork();
        if (pid == 0) {
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl("/usr/bin/redis-server", "redis-server", "--port", text.c_str(), "--bind", "127.0.0.1", "--save", "",
                    "--appendonly", "no", nullptr);
            ::_exit(127);
        }
        for (int i = 0; i < 250 && !Ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~Redis() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    bool Ready() const {
        timeval timeout{0, 200000};
        redisContext* c = redisConnectWithTimeout("127.0.0.1", port, timeout);
        bool ok = c && !c->err;
        if (ok) {
            auto* reply = static_cast<redisReply*>(redisCommand(c, "PING"));
            ok = reply && reply->type == REDIS_REPLY_STATUS;
            if (reply) freeReplyObject(reply);
        }
        if (c) redisFree(c);
        return ok;
    }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port); }
    uint16_t port = 0;
    pid_t pid = -1;
};

Redis& TheRedis() {
    static Redis redis;
    return redis;
}

// Each thread is a server of its own: claims a fresh name, finds it, releases it.
void BM_DirectoryCalls(benchmark::State& state) {
    Redis& redis = TheRedis();
    if (!redis.Ready()) {
        state.SkipWithError("redis-server did not start");
        return;
    }
    const int threads = static_cast<int>(state.range(0));
    std::atomic<uint64_t> calls{0};
    for (auto _ : state) {
        std::vector<std::thread> workers;
        const auto end = Clock::now() + std::chrono::duration<double>(cSeconds);
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                RoomDirectorySettings settings;
                std::string error;
                ParseDirectoryUrl(redis.Url(), settings.address, error);
                settings.host = "127.0.0.1";
                settings.port = static_cast<uint16_t>(40000 + t);
                settings.leaseSeconds = 30.0;
                RoomDirectory directory(settings);
                directory.Renew(0.0, {});
                uint64_t mine = 0;
                for (int i = 0; Clock::now() < end; ++i) {
                    const std::string name = "B" + std::to_string(t) + "N" + std::to_string(i);
                    directory.Claim("eu", name);
                    directory.Find("eu", name);
                    directory.Release("eu", name);
                    mine += 2;  // a create's claim and a join's find; the release rides along
                }
                directory.Withdraw();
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
    Redis& redis = TheRedis();
    RoomServerSettings settings = cabin::bench::QuietServerSettings();
    settings.joinFailBudget = 1000;
    if (withDirectory) {
        if (!redis.Ready()) {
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
        const auto start = Clock::now();
        const auto end = start + std::chrono::duration<double>(cSeconds);
        while (Clock::now() < end) {
            serviceAll();
            for (int p = 0; p < pairs; ++p) {
                EnetRoomClient& a = *actors[p];
                EnetRoomClient& d = *directors[p];
                const std::string name = "P" + std::to_string(p) + "R" + std::to_string(round[p]);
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
    state.counters["creates_and_joins_per_s"] = static_cast<double>(done) / cSeconds;
}

}  // namespace

BENCHMARK(BM_DirectoryCalls)->ArgNames({"threads"})->Arg(1)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CreateAndJoinThroughServer)
    ->ArgNames({"directory", "pairs"})
    ->Args({0, 64})
    ->Args({1, 64})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();

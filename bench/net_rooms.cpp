// Rooms each streaming the VR device's steady load (4 calls per frame, two vectors and an enum
// each) at 90 frames per second, through one room-server worker or several
// (`cabin rooms --threads N`: every client connects to the first worker and is moved to its
// room's). Reports whether the calls in flight stay bounded (no growing queues), the CPU of
// the busiest worker and of all of them, and the process memory.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_load.h"
#include "bench/net_bench_support.h"
#include "platform/net/RoomWorkers.h"

using namespace platform::net;
using namespace cabin::bench;

namespace {

// One room's two clients and its tally; sent minus received is the room's calls in flight. The
// counters are atomic because a client thread updates them while the benchmark thread samples
// them.
struct StreamRoom {
    std::unique_ptr<EnetRoomClient> vr;
    std::unique_ptr<EnetRoomClient> director;
    int view = 0;
    std::atomic<uint64_t> sent{0};
    std::atomic<uint64_t> received{0};
};

}  // namespace

static void BM_ThousandRoomsAt90Fps(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    const int threads = std::clamp(rooms / 250, 8, 12);  // client threads, 90 frames a second each
    const double frame = 1.0 / 90.0;
    const double seconds = 10.0;

    const int workerCount = static_cast<int>(state.range(2));
    double rssBefore = RssMiB();
    RoomServerSettings settings = QuietServerSettings();
    // Each worker's share of the clients, with room for an uneven share out.
    settings.peersPerHost = std::min<size_t>(4095, static_cast<size_t>(2 * rooms / workerCount + 64 + 2 * rooms / workerCount / 8));
    settings.hostCount = 2 * rooms / workerCount > 4000 ? 2 : 1;
    settings.passIntervalUs = static_cast<uint32_t>(state.range(1));
    RoomWorkers servers(settings, workerCount);
    if (!servers.Start()) return state.SkipWithError("room workers did not start");
    auto total = [&](std::atomic<uint64_t> RoomServerStats::*field) {
        uint64_t n = 0;
        for (size_t w = 0; w < servers.Count(); ++w) n += (servers.Worker(w).Stats().*field).load();
        return n;
    };
    std::vector<double> workerCpu0(servers.Count());
    auto workerCpu = [&](size_t w) { return NamedThreadsCpuSeconds("rooms-" + std::to_string(w)); };
    EnetClientSettings cs;
    cs.serverPort = servers.Ports().front();
    std::vector<StreamRoom> all(rooms);
    for (int i = 0; i < rooms; ++i) {
        StreamRoom& r = all[i];
        r.vr = std::make_unique<EnetRoomClient>(cs);
        r.director = std::make_unique<EnetRoomClient>(cs);
        r.view = MeetInRoom(*r.vr, *r.director, "EU" + std::to_string(i));
        if (r.view == 0) return state.SkipWithError("could not meet in a room");
        r.director->RegisterView(r.view, [&r](const RpcCall&) { r.received.fetch_add(1, std::memory_order_relaxed); });
    }
    double rssConnected = RssMiB();

    for (auto _ : state) {
        auto inFlight = [&] {
            uint64_t n = 0;
            for (StreamRoom& r : all) n += r.sent.load() - r.received.load();
            return n;
        };
        std::atomic<bool> stop{false};
        std::vector<std::thread> workers;
        int lateFrames = 0;
        std::atomic<int> late{0};
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                const RpcParams parts[4] = {
                    {glm::vec3(0, 0, 0), glm::vec3(0, 90, 0), int32_t(0)},
                    {glm::vec3(0, 1.7f, 0), glm::vec3(10, 90, 0), int32_t(1)},
                    {glm::vec3(-0.3f, 1.2f, 0.2f), glm::vec3(0, 0, 45), int32_t(2)},
                    {glm::vec3(0.3f, 1.2f, 0.2f), glm::vec3(0, 0, -45), int32_t(3)},
                };
                double next = Now();
                while (!stop.load(std::memory_order_relaxed)) {
                    for (int i = t; i < rooms; i += threads) {
                        StreamRoom& r = all[i];
                        for (const RpcParams& p : parts) r.vr->Rpc(r.view, "SendSyncActorData", RpcTarget::All, p, RpcDelivery::Latest);
                        r.sent.fetch_add(4, std::memory_order_relaxed);
                        r.vr->Service();
                        r.director->Service();
                    }
                    next += frame;
                    double wait = next - Now();
                    if (wait > 0) {
                        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
                    } else {
                        late.fetch_add(1);
                    }
                }
            });
        }
        for (size_t w = 0; w < servers.Count(); ++w) workerCpu0[w] = workerCpu(w);
        uint64_t relayed0 = total(&RoomServerStats::callsRelayed);
        uint64_t datagramsIn0 = total(&RoomServerStats::datagramsReceived);
        uint64_t datagramsOut0 = total(&RoomServerStats::datagramsSent);
        double drops0 = UdpReceiveBufferDrops();
        double t0 = Now();
        std::vector<double> samples;  // calls in flight, once a second
        for (int s = 0; s < static_cast<int>(seconds); ++s) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            samples.push_back(static_cast<double>(inFlight()));
        }
        double wall = Now() - t0;
        double cpu = 0.0, busiest = 0.0;
        for (size_t w = 0; w < servers.Count(); ++w) {
            const double used = workerCpu(w) - workerCpu0[w];
            cpu += used;
            busiest = std::max(busiest, used);
        }
        uint64_t relayed = total(&RoomServerStats::callsRelayed) - relayed0;
        double datagramsIn = static_cast<double>(total(&RoomServerStats::datagramsReceived) - datagramsIn0);
        double datagramsOut = static_cast<double>(total(&RoomServerStats::datagramsSent) - datagramsOut0);
        double drops = UdpReceiveBufferDrops() - drops0;
        stop = true;
        for (auto& w : workers) w.join();
        lateFrames = late.load();
        state.SetIterationTime(wall);
        state.counters["relayed_per_s"] = static_cast<double>(relayed) / wall;
        state.counters["offered_per_s"] = 4.0 * 90.0 * rooms;
        state.counters["in_flight_first_s"] = samples.front();
        state.counters["in_flight_max"] = *std::max_element(samples.begin(), samples.end());
        state.counters["in_flight_last_s"] = samples.back();
        state.counters["busiest_worker_cpu_pct"] = 100.0 * busiest / wall;
        state.counters["all_workers_cpu_pct"] = 100.0 * cpu / wall;
        // A room's share of the workers' time: flat as rooms or workers grow if nothing grows
        // faster than linearly.
        state.counters["worker_cpu_us_per_room_s"] = 1e6 * cpu / wall / rooms;
        ReportLoad(state);
        state.counters["relayed_over_offered"] = static_cast<double>(relayed) / wall / (4.0 * 90.0 * rooms);
        state.counters["server_datagrams_in_per_s"] = datagramsIn / wall;
        state.counters["server_datagrams_out_per_s"] = datagramsOut / wall;
        // Latest calls dropped by a full socket are never resent: they count as in flight above.
        state.counters["udp_rcvbuf_drops_per_s"] = drops / wall;
        state.counters["late_client_frames"] = lateFrames;
        state.counters["rss_MiB_for_clients_and_server"] = rssConnected - rssBefore;
        state.counters["rss_MiB_after_streaming"] = RssMiB() - rssBefore;
    }
}
BENCHMARK(BM_ThousandRoomsAt90Fps)
    ->ArgNames({"rooms", "pass_us", "workers"})
    ->Args({250, 0, 1})
    ->Args({500, 0, 1})
    ->Args({1000, 0, 1})
    ->Args({2000, 0, 1})
    ->Args({1000, 0, 2})
    ->Args({1500, 0, 3})
    ->Args({2000, 0, 4})
    ->Args({2000, 0, 2})
    ->Args({4000, 0, 2})
    ->Args({4000, 0, 4})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();

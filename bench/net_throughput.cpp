// Calls relayed per second by one room-server thread. Pairs of clients (sender, receiver) in
// their own rooms, on several client threads; each sender keeps a bounded number of calls in
// flight, so the figure is the server's steady rate, not a queue filling up. Calls are counted
// where they land, at the receivers. With batch 1 every call leaves in its own datagram, as a
// peer without client-side batching sends them. The first case has enough client threads to
// keep the server thread saturated (datagrams_per_read near 64); on four threads the same
// rooms' clients are the limit. kernel_batches 0 lets ENet make one system call per datagram.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_load.h"
#include "bench/net_bench_support.h"

using namespace platform::net;
using namespace cabin::bench;

namespace {

struct RoomPair {
    std::unique_ptr<EnetRoomClient> sender;
    std::unique_ptr<EnetRoomClient> receiver;
    int view = 0;
    uint64_t sent = 0;
    uint64_t received = 0;
};

}  // namespace

static void BM_RelayThroughput(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const int batch = static_cast<int>(state.range(5));  // calls a sender issues per pass
    const uint64_t window = static_cast<uint64_t>(state.range(3));  // calls in flight per room
    const double seconds = 3.0;

    RoomServerSettings settings = QuietServerSettings();
    settings.peersPerHost = static_cast<size_t>(state.range(2));
    settings.mtu = static_cast<uint32_t>(state.range(4));
    settings.batchDatagrams = state.range(6) != 0;
    BenchServer server(settings);
    EnetClientSettings cs;
    cs.serverPort = server.Port();
    cs.mtu = settings.mtu;
    std::vector<RoomPair> pairs(rooms);
    for (int i = 0; i < rooms; ++i) {
        RoomPair& p = pairs[i];
        p.sender = std::make_unique<EnetRoomClient>(cs);
        p.receiver = std::make_unique<EnetRoomClient>(cs);
        p.view = MeetInRoom(*p.sender, *p.receiver, "T" + std::to_string(i));
        if (p.view == 0) return state.SkipWithError("could not meet in a room");
        p.receiver->RegisterView(p.view, [&p](const RpcCall&) { ++p.received; });
    }
    const RpcParams params = {glm::vec3(1, 2, 3), glm::vec3(4, 5, 6), int32_t(2)};

    for (auto _ : state) {
        uint64_t relayed0 = server.server.Stats().callsRelayed.load();
        uint64_t delivered0 = 0;
        for (const RoomPair& p : pairs) delivered0 += p.received;
        uint64_t bytesOut0 = server.server.Stats().bytesSent.load();
        uint64_t bytesIn0 = server.server.Stats().bytesReceived.load();
        uint64_t polls0 = server.server.Stats().polls.load();
        uint64_t in0 = server.server.Stats().datagramsReceived.load();
        uint64_t out0 = server.server.Stats().datagramsSent.load();
        uint64_t reads0 = server.server.Stats().datagramReads.load();
        double cpu0 = server.CpuSeconds();
        double t0 = Now();
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                double end = Now() + seconds;
                while (Now() < end) {
                    for (int i = t; i < rooms; i += threads) {
                        RoomPair& p = pairs[i];
                        if (p.sent - p.received < window) {
                            for (int k = 0; k < batch; ++k) p.sender->Rpc(p.view, "SendSyncActorData", RpcTarget::Others, params);
                            if (batch == 1) p.sender->Flush();
                            p.sent += batch;
                        }
                        p.sender->Service();
                        p.receiver->Service();
                    }
                }
            });
        }
        for (auto& w : workers) w.join();
        double wall = Now() - t0;
        uint64_t relayed = server.server.Stats().callsRelayed.load() - relayed0;
        uint64_t delivered = 0;
        for (const RoomPair& p : pairs) delivered += p.received;
        delivered -= delivered0;
        double cpu = server.CpuSeconds() - cpu0;
        state.SetIterationTime(wall);
        state.counters["delivered_per_s"] = static_cast<double>(delivered) / wall;
        state.counters["relayed_per_s"] = static_cast<double>(relayed) / wall;
        state.counters["server_cpu_pct"] = 100.0 * cpu / wall;
        state.counters["relayed_per_cpu_s"] = cpu > 0 ? static_cast<double>(relayed) / cpu : 0.0;
        state.counters["rss_MiB"] = RssMiB();
        uint64_t datagramsIn = server.server.Stats().datagramsReceived.load() - in0;
        uint64_t datagramsOut = server.server.Stats().datagramsSent.load() - out0;
        state.counters["bytes_per_datagram_in"] =
            datagramsIn ? static_cast<double>(server.server.Stats().bytesReceived.load() - bytesIn0) / datagramsIn : 0.0;
        state.counters["bytes_per_datagram_out"] =
            datagramsOut ? static_cast<double>(server.server.Stats().bytesSent.load() - bytesOut0) / datagramsOut : 0.0;
        state.counters["polls_per_s"] = static_cast<double>(server.server.Stats().polls.load() - polls0) / wall;
        state.counters["datagrams_in_per_s"] = static_cast<double>(server.server.Stats().datagramsReceived.load() - in0) / wall;
        state.counters["datagrams_out_per_s"] = static_cast<double>(server.server.Stats().datagramsSent.load() - out0) / wall;
        const uint64_t reads = server.server.Stats().datagramReads.load() - reads0;
        // Near 64 the server reads a full batch each time: it is the bottleneck, not the clients.
        state.counters["datagrams_per_read"] = reads ? static_cast<double>(datagramsIn) / static_cast<double>(reads) : 0.0;
        state.counters["malformed"] = static_cast<double>(server.server.Stats().malformedDropped.load());
        ReportLoad(state);
    }
}
BENCHMARK(BM_RelayThroughput)
    ->ArgNames({"rooms", "threads", "peer_slots", "in_flight", "mtu", "batch", "kernel_batches"})
    ->Args({16, 8, 1024, 64, 0, 1, 1})
    ->Args({16, 4, 1024, 64, 0, 1, 1})
    ->Args({16, 8, 1024, 64, 0, 1, 0})
    ->Args({16, 4, 1024, 512, 0, 32, 1})
    ->Args({16, 4, 4000, 512, 0, 32, 1})
    ->Args({16, 8, 1024, 2048, 4096, 128, 1})
    ->Args({32, 8, 1024, 2048, 4096, 128, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();

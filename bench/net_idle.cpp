// 20,000 idle connected clients on one room server: five server hosts on a port range sharing
// one room table (an ENet host holds at most 4,095 peers). The clients are bare ENet peers
// that say Hello and then only keep the connection alive, spread over five client hosts.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include "bench/net_bench_support.h"
#include "platform/net/Protocol.h"

using namespace platform::net;
using namespace cabin::bench;

static void BM_TwentyThousandIdleClients(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    const int perHost = 4000;
    const int hosts = (clients + perHost - 1) / perHost;

    double rssBase = RssMiB();
    RoomServerSettings settings = QuietServerSettings();
    settings.hostCount = hosts;
    settings.peersPerHost = perHost;
    settings.peerTimeoutMs = 30000;
    settings.passIntervalUs = static_cast<uint32_t>(state.range(1));
    BenchServer server(settings);
    double rssServer = RssMiB();

    std::vector<ENetHost*> swarm;
    for (int h = 0; h < hosts; ++h) {
        ENetHost* host = enet_host_create(nullptr, perHost, 1, 0, 0);
        host->duplicatePeers = perHost;
        swarm.push_back(host);
    }
    double rssSwarm = RssMiB();
    std::vector<uint8_t> hello;
    protocol::WriteHello(hello, "eu", "idle");

    int connected = 0;
    int welcomed = 0;
    auto pump = [&] {
        ENetEvent ev;
        for (ENetHost* host : swarm) {
            while (enet_host_service(host, &ev, 0) > 0) {
                if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                    ++connected;
                    enet_peer_send(ev.peer, 0, enet_packet_create(hello.data(), hello.size(), ENET_PACKET_FLAG_RELIABLE));
                } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    ++welcomed;
                    enet_packet_destroy(ev.packet);
                }
            }
        }
    };
    double t0 = Now();
    for (int i = 0; i < clients; ++i) {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = server.Port(static_cast<size_t>(i % hosts));
        enet_host_connect(swarm[static_cast<size_t>(i % hosts)], &address, 1, 0);
        // In steps, so the server's socket buffer is not flooded with connects.
        if (i % 200 == 199) {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    while (welcomed < clients && Now() - t0 < 60.0) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    double connectSeconds = Now() - t0;
    double rssConnected = RssMiB();

    for (auto _ : state) {
        double cpu0 = server.CpuSeconds();
        double w0 = Now();
        while (Now() - w0 < 10.0) {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        double wall = Now() - w0;
        double cpu = server.CpuSeconds() - cpu0;
        state.SetIterationTime(wall);
        state.counters["clients_welcomed"] = welcomed;
        state.counters["server_peers"] = static_cast<double>(server.server.Stats().peersConnected.load());
        state.counters["connect_all_s"] = connectSeconds;
        state.counters["idle_server_cpu_pct"] = 100.0 * cpu / wall;
        state.counters["rss_server_hosts_MiB"] = rssServer - rssBase;
        state.counters["rss_client_hosts_MiB"] = rssSwarm - rssServer;
        state.counters["rss_connections_both_sides_MiB"] = rssConnected - rssSwarm;
    }
    for (ENetHost* host : swarm) enet_host_destroy(host);
}
BENCHMARK(BM_TwentyThousandIdleClients)
    ->ArgNames({"clients", "pass_us"})
    ->Args({20000, 0})
    ->Args({20000, 10000})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();

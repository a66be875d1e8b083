// 20,000 idle connected clients on one room server: five server hosts on a port range sharing
// one room table (an ENet host holds at most 4,095 peers). The clients are bare ENet peers
// with the game client's keep-alive settings, spread over five client hosts; they say Hello
// and then only keep the connection alive, or also wait in a room of their own. The window
// spans twelve of the server's default peer time-outs, so keep-alives and time-outs both run.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include "bench/net_bench_support.h"
#include "platform/net/Protocol.h"

using namespace platform::net;
using namespace cabin::bench;

static void BM_TwentyThousandIdleClients(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    const bool inRooms = state.range(1) != 0;
    const int perHost = 4000;
    const int hosts = (clients + perHost - 1) / perHost;

    double rssBase = RssMiB();
    RoomServerSettings settings = QuietServerSettings();
    settings.hostCount = hosts;
    settings.peersPerHost = perHost;
    // A minute: for the first half of it, clients whose round-trip estimate is still the
    // connect's millisecond resend pings the quiet host acknowledges later than that.
    const double window = 12.0 * settings.peerTimeoutMs * 1e-3;
    BenchServer server(settings);
    double rssServer = RssMiB();

    const EnetClientSettings game;
    std::vector<ENetHost*> swarm;
    for (int h = 0; h < hosts; ++h) {
        ENetHost* host = enet_host_create(nullptr, perHost, 1, 0, 0);
        host->duplicatePeers = perHost;
        // One socket stands for 4,000 devices' own: ENet's 256 KiB holds a few hundred
        // datagrams, and a burst of handshake replies overflowed it.
        enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, settings.socketBufferBytes);
        enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, settings.socketBufferBytes);
        swarm.push_back(host);
    }
    double rssSwarm = RssMiB();

    int connected = 0;
    int answered = 0;  // welcomed, and in a room when asked to be
    int lost = 0;
    auto pump = [&] {
        ENetEvent ev;
        for (ENetHost* host : swarm) {
            // Keep-alives make no events: read on while ENet took a full batch (256 datagrams).
            for (;;) {
                const uint32_t before = host->totalReceivedPackets;
                if (enet_host_service(host, &ev, 0) <= 0) {
                    if (host->totalReceivedPackets - before >= 256) continue;
                    break;
                }
                if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                    ++connected;
                    std::vector<uint8_t> hello;
                    protocol::WriteHello(hello, "eu", "idle");
                    if (inRooms) protocol::WriteCreateRoom(hello, "IDLE" + std::to_string(reinterpret_cast<uintptr_t>(ev.peer->data)), 2);
                    enet_peer_send(ev.peer, 0, enet_packet_create(hello.data(), hello.size(), ENET_PACKET_FLAG_RELIABLE));
                } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    ++answered;
                    enet_packet_destroy(ev.packet);
                } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                    ++lost;
                }
            }
        }
    };
    auto sentByClients = [&] {
        uint64_t n = 0;
        for (ENetHost* host : swarm) n += host->totalSentPackets;
        return n;
    };
    // One challenge per swarm host: its cookie holds for every connection from that socket.
    std::vector<uint32_t> cookies(swarm.size(), 0);
    for (size_t h = 0; h < swarm.size(); ++h) {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        uint16_t answered = 0;
        RequestConnectCookie(swarm[h], address.host, server.Port(h % static_cast<size_t>(hosts)), 2000, cookies[h], answered);
    }
    const double drops0 = UdpReceiveBufferDrops();
    double t0 = Now();
    for (int i = 0; i < clients; ++i) {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = server.Port(static_cast<size_t>(i % hosts));
        ENetPeer* peer = enet_host_connect(swarm[static_cast<size_t>(i % hosts)], &address, 1, cookies[static_cast<size_t>(i % hosts)]);
        peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(i));
        enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, game.timeoutMs, game.timeoutMs);
        enet_peer_ping_interval(peer, game.pingIntervalMs);
        // In steps, so the server's socket buffer is not flooded with connects.
        if (i % 200 == 199) {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Welcome and Joined may come in one packet or two.
    while (server.server.Stats().peersConnected.load() < static_cast<uint64_t>(clients) ||
           (inRooms && server.server.Stats().rooms.load() < static_cast<uint64_t>(clients))) {
        if (Now() - t0 > 90.0) break;
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 200; ++i) {  // the last answers
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    double connectSeconds = Now() - t0;
    const double connectDrops = UdpReceiveBufferDrops() - drops0;
    const int lostConnecting = lost;
    double rssConnected = RssMiB();

    for (auto _ : state) {
        const uint64_t timeouts0 = server.server.Stats().timeouts.load();
        const double windowDrops0 = UdpReceiveBufferDrops();
        const int lost0 = lost;
        const uint64_t polls0 = server.server.Stats().polls.load();
        const uint64_t in0 = server.server.Stats().datagramsReceived.load();
        const uint64_t out0 = server.server.Stats().datagramsSent.load();
        const uint64_t clientsOut0 = sentByClients();
        double cpu0 = server.CpuSeconds();
        double w0 = Now();
        while (Now() - w0 < window) {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        double wall = Now() - w0;
        double cpu = server.CpuSeconds() - cpu0;
        state.SetIterationTime(wall);
        state.counters["clients_connected"] = connected;
        state.counters["server_peers"] = static_cast<double>(server.server.Stats().peersConnected.load());
        state.counters["server_rooms"] = static_cast<double>(server.server.Stats().rooms.load());
        state.counters["connect_all_s"] = connectSeconds;
        state.counters["idle_window_s"] = wall;
        state.counters["idle_server_cpu_pct"] = 100.0 * cpu / wall;
        state.counters["server_timeouts"] = static_cast<double>(server.server.Stats().timeouts.load() - timeouts0);
        state.counters["clients_lost"] = lost - lost0;
        state.counters["clients_lost_connecting"] = lostConnecting;
        // Datagrams the kernel dropped for a full receive buffer (every socket of the machine).
        state.counters["udp_rcvbuf_drops_connecting"] = connectDrops;
        state.counters["udp_rcvbuf_drops_idle"] = UdpReceiveBufferDrops() - windowDrops0;
        state.counters["server_handshakes_expired"] = static_cast<double>(server.server.Stats().handshakesExpired.load());
        state.counters["server_dropped_idle"] = static_cast<double>(server.server.Stats().peersDroppedIdle.load());
        state.counters["server_polls_per_s"] = static_cast<double>(server.server.Stats().polls.load() - polls0) / wall;
        state.counters["server_datagrams_in_per_s"] =
            static_cast<double>(server.server.Stats().datagramsReceived.load() - in0) / wall;
        state.counters["server_datagrams_out_per_s"] =
            static_cast<double>(server.server.Stats().datagramsSent.load() - out0) / wall;
        const uint64_t clientsOut = sentByClients();
        // A keep-alive ping every interval per client is the floor; more is resent pings.
        state.counters["clients_datagrams_out_per_s"] = static_cast<double>(clientsOut - clientsOut0) / wall;
        state.counters["client_pings_per_s_floor"] = clients * 1000.0 / game.pingIntervalMs;
        state.counters["rss_server_hosts_MiB"] = rssServer - rssBase;
        state.counters["rss_client_hosts_MiB"] = rssSwarm - rssServer;
        state.counters["rss_connections_both_sides_MiB"] = rssConnected - rssSwarm;
    }
    for (ENetHost* host : swarm) enet_host_destroy(host);
}
BENCHMARK(BM_TwentyThousandIdleClients)
    ->ArgNames({"clients", "in_rooms"})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();

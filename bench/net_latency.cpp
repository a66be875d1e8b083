// Remote-call latency on loopback: A -> room server -> B, beside a bare ENet echo (also two
// hops). Both sides spin; the server waits in select() like the real one.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include "bench/net_bench_support.h"

using namespace platform::net;
using namespace cabin::bench;

// Times one call at a time: the next is sent only after b's handler has counted the last, so no
// sample includes waiting behind earlier calls.
static void BM_RelayLatency(benchmark::State& state) {
    BenchServer server(QuietServerSettings());
    EnetClientSettings cs;
    cs.serverPort = server.Port();
    EnetRoomClient a(cs), b(cs);
    int view = MeetInRoom(a, b, "LAT");
    // MeetInRoom reports failure as view 0.
    if (view == 0) return state.SkipWithError("could not meet in a room");
    std::atomic<int> received{0};
    b.RegisterView(view, [&](const RpcCall&) { received.fetch_add(1, std::memory_order_relaxed); });
    const RpcParams params = {glm::vec3(1, 2, 3), glm::vec3(4, 5, 6), int32_t(1)};
    std::vector<double> samples;
    for (auto _ : state) {
        // The target is fixed before sending: with 41 calls received, the wait below ends when the
        // 42nd lands.
        int want = received.load() + 1;
        double t0 = Now();
        a.Rpc(view, "SendSyncActorData", RpcTarget::Others, params);
        // a is not serviced again until the call has landed, so this flush is what pushes it out
        // in time.
        a.Flush();
        while (received.load(std::memory_order_relaxed) < want) b.Service();
        double t1 = Now();
        // Runs after t1 so that a's housekeeping stays out of the sample.
        a.Service();  // acknowledgements
        // Percentiles are kept in microseconds while SetIterationTime takes seconds: 0.00005 s is
        // stored as 50.
        samples.push_back((t1 - t0) * 1e6);
        state.SetIterationTime(t1 - t0);
    }
    state.counters["p50_us"] = Percentile(samples, 0.50);
    state.counters["p99_us"] = Percentile(samples, 0.99);
}
BENCHMARK(BM_RelayLatency)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

// The echo thread alone uses the echo host while it runs and this thread alone uses the client,
// because an ENet host has no locking of its own.
static void BM_BareEnetEcho(benchmark::State& state) {
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    // Port 0 lets the system pick a free port, read back from the socket below.
    address.port = 0;
    ENetHost* echo = enet_host_create(&address, 4, 1, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(echo->socket, &bound);
    std::atomic<bool> stop{false};
    std::thread echoThread([&] {
        ENetEvent ev;
        while (!stop.load(std::memory_order_relaxed)) {
            ENetSocketSet set;
            ENET_SOCKETSET_EMPTY(set);
            ENET_SOCKETSET_ADD(set, echo->socket);
            // The 1 ms timeout bounds how long a set stop flag can go unnoticed on a quiet socket.
            enet_socketset_select(echo->socket, &set, nullptr, 1);
            while (enet_host_service(echo, &ev, 0) > 0) {
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    // enet_packet_create copies the bytes, so the received packet can be destroyed
                    // straight after.
                    enet_peer_send(ev.peer, 0,
                                   enet_packet_create(ev.packet->data, ev.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
                    enet_packet_destroy(ev.packet);
                }
            }
            // Sending only queues the reply; the flush puts it on the wire before the next select.
            enet_host_flush(echo);
        }
    });
    ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
    bound.host = address.host;
    ENetPeer* peer = enet_host_connect(client, &bound, 1, 0);
    ENetEvent ev;
    bool connected = false;
    // Up to 5000 waits of 1 ms, so about five seconds before giving up.
    for (int i = 0; i < 5000 && !connected; ++i)
        if (enet_host_service(client, &ev, 1) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
    if (!connected) {
        state.SkipWithError("echo connect failed");
    } else {
        uint8_t payload[64] = {1};
        std::vector<double> samples;
        for (auto _ : state) {
            double t0 = Now();
            enet_peer_send(peer, 0, enet_packet_create(payload, sizeof payload, ENET_PACKET_FLAG_RELIABLE));
            enet_host_flush(client);
            bool got = false;
            while (!got) {
                while (enet_host_service(client, &ev, 0) > 0) {
                    if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                        enet_packet_destroy(ev.packet);
                        got = true;
                    }
                }
            }
            double t1 = Now();
            samples.push_back((t1 - t0) * 1e6);
            state.SetIterationTime(t1 - t0);
        }
        state.counters["p50_us"] = Percentile(samples, 0.50);
        state.counters["p99_us"] = Percentile(samples, 0.99);
    }
    // The thread must have ended before the host it services is destroyed.
    stop = true;
    echoThread.join();
    enet_host_destroy(client);
    enet_host_destroy(echo);
}
BENCHMARK(BM_BareEnetEcho)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

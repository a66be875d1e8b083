// The relay's round trip beside its transport floor, in one harness and one run: a bare ENet
// echo in a second process, both ends busy-spinning, and A -> room server -> B with the server
// in a second process, spinning too (`cabin rooms --spin`). Both are two hops between two
// processes; the ratio of their medians is the relay's own cost.
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/bench_load.h"
#include "bench/net_bench_support.h"
#include "platform/net/EnetLibrary.h"

using namespace platform::net;
using namespace cabin::bench;

namespace {

// A child process that runs body(port-pipe) and is killed when this goes.
class Child {
public:
    template <typename Body>
    explicit Child(Body body) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        mPid = ::fork();
        if (mPid == 0) {
            ::close(fds[0]);
            body(fds[1]);
            ::_exit(0);
        }
        ::close(fds[1]);
        uint16_t port = 0;
        if (::read(fds[0], &port, sizeof port) == sizeof port) mPort = port;
        ::close(fds[0]);
    }
    ~Child() {
        if (mPid > 0) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
        }
    }
    uint16_t Port() const { return mPort; }

private:
    pid_t mPid = -1;
    uint16_t mPort = 0;
};

void TellPort(int fd, uint16_t port) {
    if (::write(fd, &port, sizeof port) != sizeof port) ::_exit(1);
    ::close(fd);
}

// The echo: every reliable packet straight back, in the same pass, never waiting.
void RunEcho(int fd) {
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    ENetHost* echo = enet_host_create(&address, 4, 1, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(echo->socket, &bound);
    TellPort(fd, bound.port);
    ENetEvent ev;
    for (;;) {
        while (enet_host_service(echo, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_peer_send(ev.peer, 0, enet_packet_create(ev.packet->data, ev.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
                enet_packet_destroy(ev.packet);
                enet_host_flush(echo);
            }
        }
    }
}

void RunRelay(int fd) {
    RoomServer server(QuietServerSettings());
    if (!server.Start()) ::_exit(1);
    TellPort(fd, server.Ports().at(0));
    for (;;) server.Poll(0);  // as `cabin rooms --spin`
}

std::vector<double> EchoRoundTrips(uint16_t port, int n) {
    std::vector<double> samples;
    ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = port;
    ENetPeer* peer = enet_host_connect(client, &to, 1, 0);
    ENetEvent ev;
    bool connected = false;
    for (int i = 0; i < 5000 && !connected; ++i)
        if (enet_host_service(client, &ev, 1) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
    uint8_t payload[48] = {1};
    for (int i = 0; connected && i < n; ++i) {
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
        samples.push_back((Now() - t0) * 1e6);
    }
    if (connected) enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(client);
    return samples;
}

std::vector<double> RelayRoundTrips(uint16_t port, int n) {
    std::vector<double> samples;
    EnetClientSettings cs;
    cs.serverPort = port;
    EnetRoomClient a(cs), b(cs);
    int view = MeetInRoom(a, b, "FLOOR");
    if (view == 0) return samples;
    int received = 0;
    b.RegisterView(view, [&](const RpcCall&) { ++received; });
    const RpcParams params = {glm::vec3(1, 2, 3), glm::vec3(4, 5, 6), int32_t(1)};
    for (int i = 0; i < n; ++i) {
        int want = received + 1;
        double t0 = Now();
        a.Rpc(view, "SendSyncActorData", RpcTarget::Others, params);
        a.Flush();
        while (received < want) b.Service();
        samples.push_back((Now() - t0) * 1e6);
        a.Service();  // acknowledgements
    }
    return samples;
}

}  // namespace

static void BM_RelayBesideBareEnetFloor(benchmark::State& state) {
    const int rounds = 4, perRound = 5000;
    Child echo(RunEcho);
    Child relay(RunRelay);
    if (echo.Port() == 0 || relay.Port() == 0) return state.SkipWithError("a child process did not start");
    EnetLibrary::Acquire();
    std::vector<double> echoSamples, relaySamples;
    for (auto _ : state) {
        // Interleaved rounds, so a busy machine weighs on both alike.
        for (int r = 0; r < rounds; ++r) {
            auto e = EchoRoundTrips(echo.Port(), perRound);
            auto l = RelayRoundTrips(relay.Port(), perRound);
            if (e.empty() || l.empty()) return state.SkipWithError("could not connect");
            echoSamples.insert(echoSamples.end(), e.begin() + perRound / 10, e.end());
            relaySamples.insert(relaySamples.end(), l.begin() + perRound / 10, l.end());
        }
    }
    EnetLibrary::Release();
    const double echo50 = Percentile(echoSamples, 0.5), relay50 = Percentile(relaySamples, 0.5);
    state.counters["bare_echo_p50_us"] = echo50;
    state.counters["bare_echo_p99_us"] = Percentile(echoSamples, 0.99);
    state.counters["relay_p50_us"] = relay50;
    state.counters["relay_p99_us"] = Percentile(relaySamples, 0.99);
    state.counters["relay_over_floor"] = echo50 > 0 ? relay50 / echo50 : 0.0;
    ReportLoad(state);
}
BENCHMARK(BM_RelayBesideBareEnetFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

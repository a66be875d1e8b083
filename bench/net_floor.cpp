// The relay's round trip beside its transport floor, in one harness and one run: a bare ENet
// echo in a second process, both ends busy-spinning, and A -> room server -> B with the server
// in a second process, spinning too (`cabin rooms --spin`). Both are two hops between two
// processes; the ratio of their medians is the relay's own cost. Once on loopback, and once
// between network namespaces of the benchmark's own (scripts/netfault.sh: veth and a bridge,
// as between machines), the servers in one and the clients in the other; that one needs root
// and is skipped without.
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_load.h"
#include "bench/net_bench_support.h"
#include "platform/net/EnetLibrary.h"

using namespace platform::net;
using namespace cabin::bench;

namespace {

// Moves the calling thread into a network namespace made by `ip netns add`; false when it cannot.
bool EnterNamespace(const std::string& name) {
    const int fd = ::open(("/var/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool entered = ::setns(fd, CLONE_NEWNET) == 0;
    ::close(fd);
    return entered;
}

// A child process (in the named network namespace, when one is given) that runs
// body(port-pipe) and is killed when this goes.
class Child {
public:
    template <typename Body>
    explicit Child(Body body, const std::string& netns = "") {
        int fds[2];
        if (::pipe(fds) != 0) return;
        mPid = ::fork();
        if (mPid == 0) {
            ::close(fds[0]);
            if (!netns.empty() && !EnterNamespace(netns)) ::_exit(1);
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

// Sends the port as raw bytes in host order, which suits two processes of one machine.
void TellPort(int fd, uint16_t port) {
    if (::write(fd, &port, sizeof port) != sizeof port) ::_exit(1);
    ::close(fd);
}

// The echo: every reliable packet straight back, in the same pass, never waiting.
void RunEcho(int fd, const char* host) {
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host_ip(&address, host);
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

void RunRelay(int fd, const char* host) {
    RoomServerSettings settings = QuietServerSettings();
    settings.bindAddress = host;
    RoomServer server(settings);
    if (!server.Start()) ::_exit(1);
    TellPort(fd, server.Ports().at(0));
    for (;;) server.Poll(0);  // as `cabin rooms --spin`
}

std::vector<double> EchoRoundTrips(const char* host, uint16_t port, int n) {
    std::vector<double> samples;
    ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress to{};
    enet_address_set_host_ip(&to, host);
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

std::vector<double> RelayRoundTrips(const char* host, uint16_t port, int n) {
    std::vector<double> samples;
    EnetClientSettings cs;
    cs.serverHost = host;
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

// Both, in rounds interleaved so a busy machine weighs on both alike; the servers at host.
void Measure(benchmark::State& state, const char* host, const std::string& serverNetns) {
    const int rounds = 4, perRound = 5000;
    Child echo([host](int fd) { RunEcho(fd, host); }, serverNetns);
    Child relay([host](int fd) { RunRelay(fd, host); }, serverNetns);
    if (echo.Port() == 0 || relay.Port() == 0) return state.SkipWithError("a child process did not start");
    EnetLibrary::Acquire();
    std::vector<double> echoSamples, relaySamples;
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            auto e = EchoRoundTrips(host, echo.Port(), perRound);
            auto l = RelayRoundTrips(host, relay.Port(), perRound);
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

// The benchmark's own two namespaces ("srv" at 10.99.0.1, "home" at 10.99.0.2), removed after.
class Namespaces {
public:
    Namespaces() : mName("bnf" + std::to_string(::getpid() % 1000000)) {}
    ~Namespaces() {
        if (mUp) Run("down " + mName);
    }
    // Why they cannot be had here, or empty.
    std::string Up() {
        if (::geteuid() != 0) return "network namespaces need root";
        if (!std::filesystem::exists("/usr/sbin/ip")) return "ip (iproute2) is not installed (scripts/deps.sh installs it)";
        if (Run("up " + mName + " srv home") != 0) return "this machine does not allow network namespaces";
        mUp = true;
        return "";
    }
    std::string Of(const char* host) const { return mName + "-" + host; }

private:
    static int Run(const std::string& args) {
        return std::system((std::string(CABIN_SOURCE_DIR) + "/scripts/netfault.sh " + args + " >/dev/null 2>&1").c_str());
    }
    std::string mName;
    bool mUp = false;
};

}  // namespace

static void BM_RelayBesideBareEnetFloor(benchmark::State& state) { Measure(state, "127.0.0.1", ""); }
BENCHMARK(BM_RelayBesideBareEnetFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_RelayBesideBareEnetBetweenNamespaces(benchmark::State& state) {
    Namespaces net;
    if (std::string why = net.Up(); !why.empty()) return state.SkipWithError(why.c_str());
    // This thread is the players' side; it goes back to the machine's own network after.
    const int own = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    if (own < 0 || !EnterNamespace(net.Of("home"))) {
        if (own >= 0) ::close(own);
        return state.SkipWithError("could not enter the players' namespace");
    }
    Measure(state, "10.99.0.1", net.Of("srv"));
    ::setns(own, CLONE_NEWNET);
    ::close(own);
}
BENCHMARK(BM_RelayBesideBareEnetBetweenNamespaces)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// Relayed calls per second by one relay thread beside the kernel's floor, in one run: Cabin's
// room server (one call per client datagram, as net_throughput's first case) and a relay in
// plain C that only forwards datagrams of the same size with recvmmsg/sendmmsg
// (bench/kernel_relay.h), once forwarding each datagram as it came and once packing the calls a
// read brought for one receiver into one datagram, as Cabin's relay packs a pass's calls per
// peer. All are fed by the same client threads with the same calls in flight per room, until
// the relay is the limit (near 64 datagrams per read); rounds alternate so a busy machine
// weighs on all alike. relay_over_floor is the median of the rounds' ratios to the packed floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>

#include "bench/bench_load.h"
#include "bench/kernel_relay.h"
#include "bench/net_bench_support.h"

using namespace platform::net;
using namespace cabin::bench;

namespace {

constexpr int kRooms = 16, kThreads = 8;
constexpr uint64_t kWindow = 64;  // calls in flight per room
// The plain clients send far faster than ENet's: with as many in flight the relay's receive
// buffer (256 KiB, ENet's) overflows and the floor measures loss; a quarter keeps it whole.
constexpr uint64_t kFloorWindow = 16;
constexpr double kSeconds = 2.0;

struct Rate {
    double delivered_per_s = 0;
    double relay_cpu_pct = 0;
    double datagrams_per_read = 0;
    double bytes_per_datagram = 0;
    double lost_pct = 0;
    double datagrams_out_per_call = 0;
    double per_relay_cpu_s = 0;  // calls delivered per second of the relay thread's CPU
};

struct CabinPair {
    std::unique_ptr<EnetRoomClient> sender, receiver;
    int view = 0;
    uint64_t sent = 0, received = 0;
};

Rate CabinRound() {
    Rate rate;
    BenchServer server(QuietServerSettings());
    EnetClientSettings cs;
    cs.serverPort = server.Port();
    std::vector<CabinPair> pairs(kRooms);
    for (int i = 0; i < kRooms; ++i) {
        CabinPair& p = pairs[i];
        p.sender = std::make_unique<EnetRoomClient>(cs);
        p.receiver = std::make_unique<EnetRoomClient>(cs);
        p.view = MeetInRoom(*p.sender, *p.receiver, "F" + std::to_string(i));
        if (p.view == 0) return rate;
        p.receiver->RegisterView(p.view, [&p](const RpcCall&) { ++p.received; });
    }
    const RpcParams params = {glm::vec3(1, 2, 3), glm::vec3(4, 5, 6), int32_t(2)};
    const auto& stats = server.server.Stats();
    const uint64_t in0 = stats.datagramsReceived.load(), reads0 = stats.datagramReads.load(),
                   bytes0 = stats.bytesReceived.load(), out0 = stats.datagramsSent.load();
    const double cpu0 = server.CpuSeconds(), t0 = Now();
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            const double end = Now() + kSeconds;
            while (Now() < end) {
                for (int i = t; i < kRooms; i += kThreads) {
                    CabinPair& p = pairs[i];
                    if (p.sent - p.received < kWindow) {
                        p.sender->Rpc(p.view, "SendSyncActorData", RpcTarget::Others, params);
                        p.sender->Flush();
                        ++p.sent;
                    }
                    p.sender->Service();
                    p.receiver->Service();
                }
            }
        });
    }
    for (auto& w : workers) w.join();
    const double wall = Now() - t0;
    uint64_t delivered = 0;
    for (const CabinPair& p : pairs) delivered += p.received;
    const uint64_t in = stats.datagramsReceived.load() - in0, reads = stats.datagramReads.load() - reads0;
    rate.delivered_per_s = static_cast<double>(delivered) / wall;
    const double cpu = server.CpuSeconds() - cpu0;
    rate.relay_cpu_pct = 100.0 * cpu / wall;
    rate.per_relay_cpu_s = cpu > 0 ? static_cast<double>(delivered) / cpu : 0.0;
    rate.datagrams_per_read = reads ? static_cast<double>(in) / static_cast<double>(reads) : 0.0;
    rate.bytes_per_datagram = in ? static_cast<double>(stats.bytesReceived.load() - bytes0) / static_cast<double>(in) : 0.0;
    rate.datagrams_out_per_call =
        delivered ? static_cast<double>(stats.datagramsSent.load() - out0) / static_cast<double>(delivered) : 0.0;
    return rate;
}

int UdpTo(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

// The same rooms, threads and calls in flight, through the plain relay, bytes per datagram as
// Cabin's relay received them; receivers count calls by size, as a datagram may hold several.
Rate FloorRound(size_t bytes, bool coalesce) {
    Rate rate;
    bytes = std::clamp<size_t>(bytes, 3, KERNEL_RELAY_BYTES);
    KernelRelay relay;
    const uint16_t port = kernel_relay_open(&relay);
    if (port == 0) return rate;
    relay.coalesce = coalesce ? 1 : 0;
    std::thread relayThread([&] {
        pthread_setname_np(pthread_self(), "floor");
        kernel_relay_run(&relay);
    });
    struct Pair {
        int sender = -1, receiver = -1;
        uint64_t sent = 0, received = 0, lost = 0;
        double since = 0;  // when the window last moved
    };
    std::vector<Pair> pairs(kRooms);
    for (int i = 0; i < kRooms; ++i) {
        pairs[i].sender = UdpTo(port);
        pairs[i].receiver = UdpTo(port);
        const uint8_t hello[3] = {'R', static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
        for (int k = 0; k < 3; ++k) ::send(pairs[i].receiver, hello, sizeof hello, 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double cpu0 = ThreadCpuSeconds(relayThread.native_handle()), t0 = Now();
    const unsigned long long in0 = relay.received, reads0 = relay.reads, out0 = relay.forwarded;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            std::vector<uint8_t> call(bytes, 0x5a), sink(KERNEL_RELAY_BYTES);
            const double end = Now() + kSeconds;
            while (Now() < end) {
                for (int i = t; i < kRooms; i += kThreads) {
                    Pair& p = pairs[i];
                    if (p.sent - p.received < kFloorWindow) {
                        call[0] = 'S';
                        call[1] = static_cast<uint8_t>(i);
                        call[2] = static_cast<uint8_t>(i >> 8);
                        if (::send(p.sender, call.data(), call.size(), 0) > 0) ++p.sent;
                    }
                    bool moved = false;
                    for (ssize_t got; (got = ::recv(p.receiver, sink.data(), sink.size(), MSG_DONTWAIT)) > 0;) {
                        p.received += static_cast<uint64_t>(got) / bytes;
                        moved = true;
                    }
                    // Datagrams dropped by a full buffer would hold the window shut: count them
                    // lost after a quiet 2 ms.
                    // A late datagram counted lost comes back off the loss count.
                    if (p.received > p.sent) {
                        p.lost -= std::min(p.lost, p.received - p.sent);
                        p.sent = p.received;
                    }
                    if (moved || p.sent == p.received) {
                        p.since = 0;
                    } else if (p.sent - p.received >= kFloorWindow) {
                        const double now = Now();
                        if (p.since == 0) {
                            p.since = now;
                        } else if (now - p.since > 0.002) {
                            p.lost += p.sent - p.received;
                            p.sent = p.received;
                            p.since = 0;
                        }
                    }
                }
            }
        });
    }
    for (auto& w : workers) w.join();
    const double wall = Now() - t0;
    const double cpu = ThreadCpuSeconds(relayThread.native_handle()) - cpu0;
    const unsigned long long in = relay.received - in0, reads = relay.reads - reads0, out = relay.forwarded - out0;
    relay.stop = 1;
    relayThread.join();
    uint64_t delivered = 0, lost = 0;
    for (Pair& p : pairs) {
        delivered += p.received;
        lost += p.lost;
        ::close(p.sender);
        ::close(p.receiver);
    }
    rate.lost_pct = delivered + lost ? 100.0 * static_cast<double>(lost) / static_cast<double>(delivered + lost) : 0.0;
    rate.delivered_per_s = static_cast<double>(delivered) / wall;
    rate.relay_cpu_pct = 100.0 * cpu / wall;
    rate.per_relay_cpu_s = cpu > 0 ? static_cast<double>(delivered) / cpu : 0.0;
    rate.datagrams_per_read = reads ? static_cast<double>(in) / static_cast<double>(reads) : 0.0;
    rate.bytes_per_datagram = static_cast<double>(bytes);
    rate.datagrams_out_per_call = delivered ? static_cast<double>(out) / static_cast<double>(delivered) : 0.0;
    return rate;
}

double Median(std::vector<double> v) { return Percentile(std::move(v), 0.5); }

}  // namespace

static void BM_RelayBesideKernelFloor(benchmark::State& state) {
    const int rounds = static_cast<int>(state.range(0));
    std::vector<double> cabin, forward, packed, overForward, overPacked, cabinCpu, cabinOut, loads, lost, cpuRatio;
    double bytes = 0;
    auto line = [](const char* name, const Rate& r) {
        std::fprintf(stderr, "  %s %.0f/s (relay cpu %.0f%%, %.0f per cpu-s, %.1f datagrams per read, %.2f out per call, %.2f%% lost)\n",
                     name, r.delivered_per_s, r.relay_cpu_pct, r.per_relay_cpu_s, r.datagrams_per_read, r.datagrams_out_per_call, r.lost_pct);
    };
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            loads.push_back(LoadAverage());
            const Rate c = CabinRound();
            if (c.delivered_per_s == 0) return state.SkipWithError("Cabin's round did not run");
            bytes = c.bytes_per_datagram;
            const Rate f = FloorRound(static_cast<size_t>(bytes + 0.5), false);
            const Rate p = FloorRound(static_cast<size_t>(bytes + 0.5), true);
            if (f.delivered_per_s == 0 || p.delivered_per_s == 0) return state.SkipWithError("a floor round did not run");
            std::fprintf(stderr, "round %d, load %.2f:\n", r + 1, loads.back());
            line("cabin           ", c);
            line("floor, forwarded", f);
            line("floor, packed   ", p);
            cabin.push_back(c.delivered_per_s);
            forward.push_back(f.delivered_per_s);
            packed.push_back(p.delivered_per_s);
            overForward.push_back(c.delivered_per_s / f.delivered_per_s);
            overPacked.push_back(c.delivered_per_s / p.delivered_per_s);
            cabinCpu.push_back(c.relay_cpu_pct);
            cabinOut.push_back(c.datagrams_out_per_call);
            lost.push_back(std::max(f.lost_pct, p.lost_pct));
            cpuRatio.push_back(p.per_relay_cpu_s > 0 ? c.per_relay_cpu_s / p.per_relay_cpu_s : 0.0);
        }
    }
    state.counters["cabin_delivered_per_s"] = Median(cabin);
    state.counters["floor_forwarded_per_s"] = Median(forward);
    state.counters["floor_packed_per_s"] = Median(packed);
    state.counters["relay_over_floor_forwarded"] = Median(overForward);
    state.counters["relay_over_floor"] = Median(overPacked);
    state.counters["cabin_relay_cpu_pct"] = Median(cabinCpu);
    // Calls per second of relay CPU, Cabin's over the packed floor's: what a loaded machine's
    // scheduling does to the wall rates weighs less here.
    state.counters["relay_over_floor_per_cpu_s"] = Median(cpuRatio);
    state.counters["cabin_datagrams_out_per_call"] = Median(cabinOut);
    state.counters["floor_lost_pct"] = Median(lost);
    state.counters["bytes_per_datagram"] = bytes;
    state.counters["load1"] = Median(loads);
}
BENCHMARK(BM_RelayBesideKernelFloor)->ArgName("rounds")->Arg(5)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();

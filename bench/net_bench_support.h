// Shared pieces of the network benchmarks: a room server on its own thread with its CPU time,
// the process's memory, percentiles, and a pair of clients in a room.
#pragma once

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/EnetRoomClient.h"
#include "platform/net/RoomServer.h"

namespace cabin::bench {

inline double ThreadCpuSeconds(pthread_t thread) {
    clockid_t clock;
    if (pthread_getcpuclockid(thread, &clock) != 0) return 0.0;
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// CPU time of this process's threads whose name starts with prefix, summed ("rooms-" for every
// worker of RoomWorkers).
inline double NamedThreadsCpuSeconds(const std::string& prefix) {
    double total = 0.0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind(prefix, 0) != 0) continue;
        std::ifstream schedstat(task.path() / "schedstat");
        double ns = 0.0;
        schedstat >> ns;
        total += ns * 1e-9;
    }
    return total;
}

// Resident set size of a process (self by default), in MiB.
inline double RssMiB(const std::string& pid = "self") {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

// The machine's UDP datagrams dropped for a full receive buffer (every socket, every process).
inline double UdpReceiveBufferDrops() {
    std::ifstream snmp("/proc/net/snmp");
    std::string line, names;
    while (std::getline(snmp, line)) {
        if (line.rfind("Udp: ", 0) != 0) continue;
        if (names.empty()) {
            names = line;
            continue;
        }
        std::istringstream n(names), v(line);
        std::string name, value;
        while (n >> name && v >> value)
            if (name == "RcvbufErrors") return std::stod(value);
        return 0.0;
    }
    return 0.0;
}

inline double Percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(samples.size() - 1));
    return samples[i];
}

inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class BenchServer {
public:
    explicit BenchServer(platform::net::RoomServerSettings settings) : server(std::move(settings)) {
        if (!server.Start()) std::fprintf(stderr, "room server did not start\n");
        mThread = std::thread([this] {
            pthread_setname_np(pthread_self(), "rooms");
            while (!mStop.load(std::memory_order_relaxed)) server.Poll(1);
            server.Shutdown();
        });
    }
    ~BenchServer() {
        mStop = true;
        mThread.join();
    }
    double CpuSeconds() { return ThreadCpuSeconds(mThread.native_handle()); }
    uint16_t Port(size_t i = 0) const { return server.Ports().at(i); }

    platform::net::RoomServer server;

private:
    std::thread mThread;
    std::atomic<bool> mStop{false};
};

inline platform::net::RoomServerSettings QuietServerSettings() {
    platform::net::RoomServerSettings s;
    s.port = 0;
    // Every client here shares one address and sends as fast as it can: the budgets still run
    // on every call, but none of them refuses anything.
    s.TrustLan();
    s.callsPerSecond = s.callBytesPerSecond = 1e12;
    s.callBurst = 1 << 30;
    s.callByteBurst = 1e12;
    return s;
}

// Connects a and b and puts them in one room; returns a's view id (b receives on it).
inline int MeetInRoom(platform::net::EnetRoomClient& a, platform::net::EnetRoomClient& b, const std::string& room) {
    using namespace platform::net;
    a.Connect("eu");
    b.Connect("eu");
    auto pumpUntil = [&](auto done) {
        for (int i = 0; i < 200000 && !done(); ++i) {
            a.Service();
            b.Service();
            if (i > 100) std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return done();
    };
    if (!pumpUntil([&] { return a.IsConnected() && b.IsConnected(); })) return 0;
    a.CreateRoom(room, 2);
    if (!pumpUntil([&] { return a.InRoom(); })) return 0;
    b.JoinRoom(room);
    if (!pumpUntil([&] { return b.InRoom(); })) return 0;
    return a.Instantiate("NetworkedPlayer", {}, glm::quat(1, 0, 0, 0));
}

}  // namespace cabin::bench

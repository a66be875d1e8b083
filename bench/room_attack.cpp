// The room service and the page server under attacks of full size, on loopback, with what a
// player sees meanwhile. Too long for the test suite (which runs the same attacks smaller);
// run from the repository root after `scripts/build.sh release room_attack`:
//
//   build/release/bench/room_attack forged [SOURCES] [PER_SECOND]  (default 3,000,000 at 100,000/s)
//       datagrams from that many forged sources (challenge requests and half-open connection
//       requests), while 10 pairs connect and meet; the process's memory before, at its peak
//       and after.
//   build/release/bench/room_attack slots [ADDRESSES] [PER_ADDRESS]  (default 130 x 8)
//       every slot of a 1,024-slot server held by greeted connections, each in a room of its
//       own, from that many addresses on 17 networks that connect again whenever dropped;
//       then 10 pairs connect and meet.
//   build/release/bench/room_attack upgrades [COUNT]  (default 1,000)
//       that many live-channel upgrades to the page server at once.
//   build/release/bench/room_attack churn [SECONDS]  (default 10)
//       rooms created and left as fast as one address can, against a `cabin rooms` process
//       (build/release/cabin); the bytes and lines it printed meanwhile.
//
// Each prints key=value lines; a pair "meets" when both are in one room, within 2 s of starting.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include "app/web/WebServer.h"
#include "bench/net_bench_support.h"
#include "platform/net/EnetLibrary.h"
#include "platform/net/Protocol.h"
#include "tests/net_platform/Attacker.h"
#include "tests/net_platform/ForgedFlood.h"

using namespace std::chrono_literals;
using namespace platform::net;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

template <class Done>
bool Pump(std::initializer_list<EnetRoomClient*> clients, Done done, Clock::duration within) {
    const auto end = Clock::now() + within;
    while (Clock::now() < end) {
        for (auto* c : clients) c->Service();
        if (done()) return true;
        std::this_thread::sleep_for(200us);
    }
    return done();
}

EnetClientSettings Player(uint16_t port, const char* nick) {
    EnetClientSettings s;
    s.serverPort = port;
    s.nickName = nick;
    s.timeoutMs = 2000;
    return s;
}

// Ten pairs, one after another, each an Actor that creates a room and a Director that joins it.
void MeetPairs(uint16_t port, const char* tag) {
    int met = 0;
    std::vector<double> times;
    std::vector<std::unique_ptr<EnetRoomClient>> kept;  // the pairs stay, holding their slots
    for (int pair = 0; pair < 10; ++pair) {
        const auto started = Clock::now();
        auto actor = std::make_unique<EnetRoomClient>(Player(port, "actor"));
        auto director = std::make_unique<EnetRoomClient>(Player(port, "director"));
        const std::string room = std::string(tag) + std::to_string(100 + pair);
        bool ok = actor->Connect("eu") && director->Connect("eu") &&
                  Pump({actor.get(), director.get()}, [&] { return actor->IsConnected() && director->IsConnected(); }, 2s);
        ok = ok && actor->CreateRoom(room, 2) && Pump({actor.get(), director.get()}, [&] { return actor->InRoom(); }, 2s);
        ok = ok && director->JoinRoom(room) && Pump({actor.get(), director.get()}, [&] { return director->InRoom(); }, 2s);
        const double took = Seconds(Clock::now() - started);
        if (ok && took <= 2.0) ++met;
        times.push_back(ok ? took : -1);
        kept.push_back(std::move(actor));
        kept.push_back(std::move(director));
    }
    std::printf("pairs_met=%d of 10\npair_seconds=", met);
    for (double t : times) std::printf("%.3f ", t);
    std::printf("(-1: did not meet)\n");
}

RoomServerSettings Server() {
    RoomServerSettings s;
    s.port = 0;
    // The ten pairs all come from 127.0.0.1.
    s.maxConnectionsPerAddress = 32;
    return s;
}

int Forged(uint64_t sources, double perSecond) {
    const double rssAtStart = cabin::bench::RssMiB();
    cabin::bench::BenchServer server(Server());
    std::this_thread::sleep_for(200ms);
    const double rssBefore = cabin::bench::RssMiB();
    const double udpDropsBefore = cabin::bench::UdpReceiveBufferDrops();
    std::atomic<bool> done{false};
    std::atomic<double> peak{rssBefore};
    cabin::test::ForgedFlood flood(server.Port());
    if (!flood.Ok()) return 1;
    const auto started = Clock::now();
    std::thread sender([&] {
        // In steps of a millisecond, as many as the rate allows by then.
        uint64_t sent = 0;
        while (sent < sources) {
            const uint64_t due = std::min<uint64_t>(sources, static_cast<uint64_t>(Seconds(Clock::now() - started) * perSecond));
            if (due > sent) {
                flood.Send(due - sent, static_cast<uint32_t>(sources));
                sent = due;
            }
            std::this_thread::sleep_for(1ms);
        }
        done = true;
    });
    std::thread watcher([&] {
        while (!done) {
            peak = std::max(peak.load(), cabin::bench::RssMiB());
            std::this_thread::sleep_for(100ms);
        }
    });
    // The pairs come while the flood is on.
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(2.0, sources / perSecond / 4)));
    MeetPairs(server.Port(), "FLOOD");
    sender.join();
    watcher.join();
    const double floodSeconds = Seconds(Clock::now() - started);
    std::this_thread::sleep_for(1s);
    const auto& st = server.server.Stats();
    std::printf("sources=%llu sent=%llu seconds=%.1f rate=%.0f/s\n", static_cast<unsigned long long>(sources),
                static_cast<unsigned long long>(flood.sent()), floodSeconds, flood.sent() / floodSeconds);
    std::printf("server_saw_connects_without_cookie=%llu challenges_answered=%llu challenges_unanswered=%llu "
                "udp_receive_drops=%.0f peers=%llu\n",
                static_cast<unsigned long long>(st.connectsWithoutCookie.load()),
                static_cast<unsigned long long>(st.challengesAnswered.load()),
                static_cast<unsigned long long>(st.challengesUnanswered.load()),
                cabin::bench::UdpReceiveBufferDrops() - udpDropsBefore, static_cast<unsigned long long>(st.peersConnected.load()));
    std::printf("rss_mib_process_start=%.1f before_flood=%.1f peak=%.1f after=%.1f (server and attacker in one process)\n",
                rssAtStart, rssBefore, std::max(peak.load(), cabin::bench::RssMiB()), cabin::bench::RssMiB());
    std::printf("server_cpu_seconds=%.2f\n", server.CpuSeconds());
    return 0;
}

int Slots(int addresses, int perAddress) {
    cabin::bench::BenchServer server(Server());
    const uint16_t port = server.Port();
    std::vector<std::unique_ptr<cabin::test::Attacker>> squatters;
    for (int i = 0; i < addresses; ++i) {
        // At most 8 addresses a network, so no network is over its budget.
        const std::string from = "127.3." + std::to_string(i / 8) + "." + std::to_string(1 + i % 8);
        squatters.push_back(std::make_unique<cabin::test::Attacker>(static_cast<size_t>(perAddress) * 4, from.c_str()));
        squatters.back()->Connect(port, static_cast<size_t>(perAddress));
    }
    std::atomic<bool> stop{false};
    std::atomic<int> next{0};
    std::atomic<uint64_t> reconnects{0}, told{0};
    auto squat = [&](cabin::test::Attacker& s) {
        size_t live = 0;
        s.Service(1, [&](cabin::test::Attacker::Peer& p) {
            if (p.disconnected) {
                if (p.disconnectCode == static_cast<uint32_t>(protocol::WireDisconnect::RoomReclaimed)) ++told;
                return;
            }
            if (p.connected && !p.welcomed && !p.awaiting) {
                std::vector<uint8_t> out;
                protocol::WriteHello(out, "eu", "squatter");
                s.Send(p, out);
                p.awaiting = true;
            } else if (p.welcomed && !p.awaiting && p.joined == 0) {
                std::vector<uint8_t> out;
                protocol::WriteCreateRoom(out, "SQUAT" + std::to_string(next++), 2);
                s.Send(p, out);
                p.awaiting = true;
            }
        });
        for (const auto& p : s.peers) live += !p.disconnected;
        // Whoever was dropped comes back at once, as far as the host has slots.
        if (live < static_cast<size_t>(perAddress) && s.peers.size() < static_cast<size_t>(perAddress) * 4) {
            s.Connect(port, static_cast<size_t>(perAddress) - live);
            reconnects += static_cast<size_t>(perAddress) - live;
        }
    };
    const auto started = Clock::now();
    std::thread attack([&] {
        while (!stop)
            for (auto& s : squatters) squat(*s);
    });
    while (server.server.Stats().rooms.load() < server.server.Settings().peersPerHost && Clock::now() - started < 30s)
        std::this_thread::sleep_for(10ms);
    const auto& st = server.server.Stats();
    std::printf("attack=%d addresses x %d, slots %zu; held after %.1f s: %llu connections, %llu rooms\n", addresses, perAddress,
                server.server.Settings().peersPerHost, Seconds(Clock::now() - started),
                static_cast<unsigned long long>(st.peersConnected.load()), static_cast<unsigned long long>(st.rooms.load()));
    MeetPairs(port, "DUSK");
    std::this_thread::sleep_for(500ms);
    stop = true;
    attack.join();
    std::printf("rooms_reclaimed=%llu owners_told=%llu squatter_reconnects=%llu connections_refused=%llu\n",
                static_cast<unsigned long long>(st.roomsReclaimed.load()), static_cast<unsigned long long>(told.load()),
                static_cast<unsigned long long>(reconnects.load()), static_cast<unsigned long long>(st.connectionsRefused.load()));
    std::printf("server_cpu_seconds=%.2f\n", server.CpuSeconds());
    return 0;
}

int Upgrades(int count) {
    namespace asio = boost::asio;
    using tcp = asio::ip::tcp;
    // Room for the attacker's own sockets; the server caps its connections below the limit.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t wanted = static_cast<rlim_t>(count) + 256;
    if (limit.rlim_cur < wanted) {
        limit.rlim_cur = std::min(wanted, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    cabin::web::WebServer web({});
    std::string error;
    if (!web.Start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string host = "127.0.0.1:" + std::to_string(web.port());
    const std::string upgrade = "GET /live HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
    asio::io_context io;
    std::vector<std::unique_ptr<tcp::socket>> sockets;
    int notConnected = 0;
    const auto started = Clock::now();
    for (int i = 0; i < count; ++i) {
        auto s = std::make_unique<tcp::socket>(io);
        boost::system::error_code ec;
        s->connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), web.port()), ec);
        if (ec) {
            ++notConnected;
            continue;
        }
        sockets.push_back(std::move(s));
    }
    for (auto& s : sockets) {
        boost::system::error_code ec;
        asio::write(*s, asio::buffer(upgrade), ec);
    }
    int opened = 0, refused = 0, closed = 0;
    for (auto& s : sockets) {
        asio::streambuf reply;
        boost::system::error_code ec;
        asio::read_until(*s, reply, "\r\n", ec);
        const std::string status(asio::buffers_begin(reply.data()), asio::buffers_end(reply.data()));
        if (status.rfind("HTTP/1.1 101", 0) == 0) ++opened;
        else if (status.rfind("HTTP/1.1 503", 0) == 0) ++refused;
        else ++closed;
    }
    std::this_thread::sleep_for(200ms);
    std::printf("upgrades=%d opened=%d refused_503=%d closed_unanswered=%d not_connected=%d open_pages=%zu seconds=%.2f\n",
                count, opened, refused, closed, notConnected, web.openPages(), Seconds(Clock::now() - started));
    return 0;
}

// A UDP port free now on loopback, for a server process to take.
uint16_t FreeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t size = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    ::close(fd);
    return ntohs(a.sin_port);
}

int Churn(const std::string& cabin, double seconds) {
    const uint16_t port = FreeUdpPort();
    char logName[] = "/tmp/room-attack-log-XXXXXX";
    const int log = ::mkstemp(logName);
    const pid_t server = ::fork();
    if (server == 0) {
        ::dup2(log, 1);
        ::dup2(log, 2);
        const std::string portText = std::to_string(port);
        ::execl(cabin.c_str(), cabin.c_str(), "rooms", "--port", portText.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    std::this_thread::sleep_for(500ms);
    cabin::test::Attacker churner(8, "127.0.0.5");
    churner.Connect(port, 8);
    churner.Service(300, [&](cabin::test::Attacker::Peer& p) {
        if (p.connected && !p.welcomed && !p.awaiting) {
            std::vector<uint8_t> out;
            protocol::WriteHello(out, "eu", "churner");
            churner.Send(p, out);
            p.awaiting = true;
        }
    });
    // Each peer keeps a window of create-and-leave pairs on their way.
    uint64_t asked = 0, next = 0;
    std::vector<uint64_t> sent(churner.peers.size());
    const auto started = Clock::now();
    const auto end = started + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        for (size_t i = 0; i < churner.peers.size(); ++i) {
            auto& p = churner.peers[i];
            if (!p.welcomed || p.disconnected || sent[i] > static_cast<uint64_t>(p.joined) + p.refusals.size() + 400) continue;
            std::vector<uint8_t> out;
            for (int i = 0; i < 50; ++i) {
                protocol::WriteCreateRoom(out, "CHURN" + std::to_string(next++), 2);
                protocol::WriteLeaveRoom(out);
            }
            churner.Send(p, out);
            sent[i] += 50;
            asked += 50;
        }
        churner.Service(1);
    }
    const double took = Seconds(Clock::now() - started);
    ::kill(server, SIGTERM);
    int status = 0;
    ::waitpid(server, &status, 0);
    uint64_t joined = 0, dropped = 0;
    for (const auto& p : churner.peers) joined += static_cast<uint64_t>(p.joined), dropped += p.disconnected;
    const off_t bytes = ::lseek(log, 0, SEEK_END);
    ::close(log);
    std::ifstream text(logName);
    std::string line, last;
    uint64_t lines = 0;
    while (std::getline(text, line)) ++lines, last = line;
    ::unlink(logName);
    std::printf("churn_seconds=%.1f rooms_created=%llu (%.0f/s) asked=%llu churner_connections_dropped=%llu\n", took,
                static_cast<unsigned long long>(joined), joined / took, static_cast<unsigned long long>(asked),
                static_cast<unsigned long long>(dropped));
    std::printf("server_log_bytes=%lld lines=%llu\nlast_line=%s\n", static_cast<long long>(bytes),
                static_cast<unsigned long long>(lines), last.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    auto arg = [&](int i, double fallback) { return argc > i ? std::atof(argv[i]) : fallback; };
    if (!EnetLibrary::Acquire()) return 1;
    int code = 2;
    if (mode == "forged") code = Forged(static_cast<uint64_t>(arg(2, 3e6)), arg(3, 1e5));
    else if (mode == "slots") code = Slots(static_cast<int>(arg(2, 130)), static_cast<int>(arg(3, 8)));
    else if (mode == "upgrades") code = Upgrades(static_cast<int>(arg(2, 1000)));
    else if (mode == "churn") {
        const std::string self = argv[0];
        const std::string dir = self.find('/') == std::string::npos ? "." : self.substr(0, self.rfind('/'));
        code = Churn(dir + "/../cabin", arg(2, 10));
    }
    else std::fprintf(stderr, "usage: room_attack forged [SOURCES] [PER_SECOND] | slots [ADDRESSES] [PER_ADDRESS] | upgrades [COUNT] | churn [SECONDS]\n");
    EnetLibrary::Release();
    return code;
}

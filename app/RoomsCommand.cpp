/*
 * Registers the rooms subcommand and runs the room server until a stop signal arrives. Parsing
 * fills one shared RoomsOptions, which the callback hands to RunRooms. With one thread RunRooms
 * polls a RoomServer itself; with more it starts RoomWorkers and only adds up their counters. The
 * signal handler merely sets sStop, which both loops poll, so shutting down happens in ordinary
 * code. Status turns running totals into a line now and then, and prints it through Say, as the
 * server's own reports are.
 */
#include "app/RoomsCommand.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

#include "app/Commands.h"
#include "platform/core/Log.h"
#include "platform/net/RoomServer.h"
#include "platform/net/RoomWorkers.h"

namespace {

std::atomic<bool> sStop{false};

// A signal handler may not print, lock a mutex or close sockets, so it stores the flag and leaves
// the rest to the loops.
void OnStopSignal(int) { sStop = true; }

// "21:04:05 " before each line, so a server's log can be read against the players' account.
void Say(const std::string& text) {
    static std::mutex sayMutex;  // workers report from their own threads
    // Held while the time is read as well as while printing, so lines from different workers stay
    // whole and appear in the order of their times.
    std::lock_guard lock(sayMutex);
    const std::time_t now = std::time(nullptr);
    char clock[16] = "";
    std::tm local{};
    // If the local time cannot be had, the buffer stays empty and the line is still printed,
    // without a time.
    if (localtime_r(&now, &local)) std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    std::printf("%s rooms: %s\n", clock, text.c_str());
    // Without the flush a log written to a file or pipe would lag behind by a whole buffer.
    std::fflush(stdout);
}

// The settings go to the server or the workers as they are. The other fields steer this command,
// apart from trustLan, which RunRooms applies to the settings before a server is built.
struct RoomsOptions {
    platform::net::RoomServerSettings settings;
    bool quiet = false;
    bool trustLan = false;
    double statusSeconds = 10.0;
    int threads = 1;
};

// The status line every few seconds, over every worker.
class Status {
public:
    explicit Status(double seconds) : mSeconds(seconds) {}
    // Meant to be called on every round of a loop; it returns at once until the interval has
    // passed. Peers and rooms are printed as they stand, while calls and drops are totals since
    // the start and are printed as the change since the last line. With 1200 calls at the last
    // line and 1700 now, 10 seconds later, it prints 50.0 calls/s.
    void Tick(uint64_t peers, uint64_t rooms, uint64_t calls, uint64_t drops) {
        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - mLast).count();
        // Also guards the division below: --status-every is at least 0.1, so elapsed is above zero
        // past this point.
        if (elapsed < mSeconds) return;
        char line[160];
        std::snprintf(line, sizeof line, "%llu clients, %llu rooms, %.1f calls/s, %llu drops in the last %.0f s",
                      static_cast<unsigned long long>(peers), static_cast<unsigned long long>(rooms),
                      (calls - mCalls) / elapsed, static_cast<unsigned long long>(drops - mDrops), elapsed);
        Say(line);
        // The time and both totals must move together, or the next rate would divide the calls of
        // one span by the length of another.
        mLast = now;
        mCalls = calls;
        mDrops = drops;
    }

private:
    using Clock = std::chrono::steady_clock;
    double mSeconds;
    // Starting from the moment of construction puts the first line a full interval after the
    // start.
    Clock::time_point mLast = Clock::now();
    uint64_t mCalls = 0, mDrops = 0;
};

// Several workers on threads of their own; this thread only waits and reports.
int RunRoomWorkers(RoomsOptions& o) {
    platform::net::RoomWorkers workers(o.settings, o.threads);
    if (!workers.Start()) return 1;
    std::string ports;
    // The comma goes before each port but the first, so ports 7000 and 7002 give 7000,7002.
    for (uint16_t p : workers.Ports()) ports += (ports.empty() ? "" : ",") + std::to_string(p);
    platform::Log::Info("Rooms: " + std::to_string(o.threads) + " workers, first ports " + ports +
                        "; each room is served by one of them, and clients may connect to any");
    Status status(o.statusSeconds);
    while (!sStop) {
        // Bounds how late a stop signal is noticed, about 50 ms, and keeps this thread nearly
        // idle. It stands before the quiet test so that a quiet server does not spin here.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (o.quiet) continue;
        const auto t = workers.Sum();
        // Drops are timeouts plus drops for abuse, the same sum as in the single-server loop, so
        // both modes print comparable lines.
        status.Tick(t.peers, t.rooms, t.callsRelayed, t.timeouts + t.droppedForAbuse);
    }
    workers.Stop();
    return 0;
}

int RunRooms(RoomsOptions& o) {
    platform::Log::SetLevelOutsideRuntimes(o.quiet ? platform::LogLevel::Error : platform::LogLevel::Info);
    // Done after parsing, so it makes no difference where --trust-lan stands on the command line.
    if (o.trustLan) o.settings.TrustLan();
    // Must be set before the server or the workers are built, because they take the settings in
    // their constructors. With --quiet it is left unset.
    if (!o.quiet) o.settings.report = Say;
    sStop = false;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    int code = 0;
    if (o.threads > 1) {
        code = RunRoomWorkers(o);
    } else {
        platform::net::RoomServer server(o.settings);
        if (server.Start()) {
            Status status(o.statusSeconds);
            // Ends on a stop signal, or when the server reports that it is no longer running.
            while (!sStop && server.Running()) {
                // With --spin the argument is 0, so the loop takes a whole core in return for the
                // lowest latency. Otherwise a short wait lets an idle server rest.
                server.Poll(o.settings.spin ? 0 : 1);
                if (o.quiet) continue;
                const auto& stats = server.Stats();
                status.Tick(stats.peersConnected.load(), stats.rooms.load(), stats.callsRelayed.load(),
                            stats.timeouts.load() + stats.peersDroppedForAbuse.load());
            }
            server.Shutdown();
        } else {
            code = 1;
        }
    }
    // The default handling comes back only after the shutdown, so a second Ctrl-C during it does
    // not kill the process halfway.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return code;
}

}  // namespace

namespace cabin::app {

void AddRoomsCommand(CLI::App& app) {
    auto o = std::make_shared<RoomsOptions>();
    // Points into the shared options, whose fields CLI11 writes to after this function has
    // returned. The callback's copy of o keeps them alive.
    auto* settings = &o->settings;
    CLI::App* rooms = app.add_subcommand(
        "rooms", "Run the room server (ENet, UDP) until interrupted; prints a line for each connect, join, leave, "
                 "refused join and drop, and a status line every 10 seconds (--status-every).");
    rooms->add_option("--port", settings->port, "First UDP port (0: any free port)")->capture_default_str();
    rooms->add_option("--bind", settings->bindAddress,
                      "Address to listen on (127.0.0.1: this machine only; 0.0.0.0: every network, for friends on a LAN)")
        ->capture_default_str();
    rooms->add_option("--hosts", settings->hostCount, "Listen on this many consecutive ports, sharing one room table")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    // 4095 is the most peers that one ENet host can hold.
    rooms->add_option("--peers-per-host", settings->peersPerHost, "Connections each port holds")
        ->capture_default_str()
        ->check(CLI::Range(1, 4095));
    // 4096 is the largest MTU in ENet's protocol.
    rooms->add_option("--mtu", settings->mtu, "Datagram size (0: ENet's default; up to 4096 on loopback or a LAN)")
        ->capture_default_str()
        ->check(CLI::Range(0u, 4096u));
    // The delimiter lets one argument carry several codes: eu,us becomes two entries.
    rooms->add_option("--regions", settings->regions, "Region codes served")->delimiter(',');
    rooms->add_option("--best-region", settings->bestRegion, "Region for clients that ask for none")
        ->capture_default_str();
    rooms->add_option("--max-room-size", settings->maxRoomSize, "Largest player limit a room may ask for")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    rooms->add_option("--join-fail-budget", settings->joinFailBudget,
                      "Failed joins and creates a peer may make before it must wait")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000));
    rooms->add_option("--join-fail-refill", settings->joinFailRefillSeconds,
                      "Seconds for the failed-join budget to regain one attempt")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 3600.0));
    rooms->add_option("--bad-message-limit", settings->badMessageLimit,
                      "Malformed messages a peer may send before it is dropped")
        ->capture_default_str()
        ->check(CLI::Range(0, 100000));
    rooms->add_option("--timeout-ms", settings->peerTimeoutMs, "Drop a peer that acknowledges nothing for this long")
        ->capture_default_str()
        ->check(CLI::Range(100u, 600000u));
    rooms->add_option("--max-connections-per-address", settings->maxConnectionsPerAddress,
                      "Connections (and handshakes) one address may hold")
        ->capture_default_str()
        ->check(CLI::Range(1, 1 << 20));
    rooms->add_option("--connect-rate", settings->connectAttemptsPerSecond,
                      "Connection requests per second one address may make, after a burst")
        ->capture_default_str()
        ->check(CLI::Range(0.01, 1e6));
    rooms->add_option("--address-join-fail-budget", settings->addressJoinFailBudget,
                      "Failed joins and creates one address may make before it must wait")
        ->capture_default_str()
        ->check(CLI::Range(1, 1 << 20));
    rooms->add_option("--greeting-timeout", settings->greetingTimeoutSeconds,
                      "Seconds a new connection has to greet (and a handshake to finish)")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 600.0));
    rooms->add_option("--idle-timeout", settings->idleOutsideRoomSeconds,
                      "Seconds a connection may stay quiet outside a room")
        ->capture_default_str()
        ->check(CLI::Range(1.0, 86400.0));
    rooms->add_option("--calls-per-second", settings->callsPerSecond,
                      "Calls one player may send per second (over it: throttled, far over it: dropped)")
        ->capture_default_str()
        ->check(CLI::Range(1.0, 1e7));
    // The port blocks must not overlap, hence the step of --hosts. With --port 7000, --hosts 2 and
    // three workers, they start at 7000, 7002 and 7004.
    rooms->add_option("--threads", o->threads,
                      "Server workers, each on its own thread with its own ports (worker i from --port + i x --hosts); "
                      "each room is served by one of them, and a client that joins it elsewhere is moved there")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    rooms->add_option("--directory", settings->directory,
                      "redis://HOST:PORT[/DB]: the directory shared with the region's other servers; room names are "
                      "claimed there, new rooms go to the least loaded server, and a client is moved to the server "
                      "holding its room (a password, if the directory needs one, comes from CABIN_DIRECTORY_PASSWORD)");
    rooms->add_option("--advertise", settings->advertise,
                      "With --directory: this server's IPv4 address as clients reach it (default: --bind)");
    rooms->add_option("--lease", settings->directoryLeaseSeconds,
                      "With --directory: seconds this server's lease (and its rooms' names) outlive its last renewal")
        ->capture_default_str()
        ->check(CLI::Range(0.3, 600.0));
    rooms->add_flag("--spin", settings->spin, "Never wait for traffic (for a server with a core of its own: lowest latency)");
    rooms->add_flag("--trust-lan", o->trustLan,
                    "Lift the per-address limits, for a venue where many players share one address");
    // The lower limit keeps the divisor in Status::Tick above zero.
    rooms->add_option("--status-every", o->statusSeconds, "Seconds of wall time between status lines")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 86400.0));
    rooms->add_flag("--quiet", o->quiet, "Print only errors (no event or status lines)");
    rooms->callback([o] { cabin::app::SetExitCode(RunRooms(*o)); });
}

}  // namespace cabin::app

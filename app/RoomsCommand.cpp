#include "app/RoomsCommand.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <memory>

#include "app/Commands.h"
#include "platform/net/RoomServer.h"

namespace {

platform::net::RoomServer* sServer = nullptr;

void OnStopSignal(int) {
    if (sServer) sServer->RequestStop();
}

}  // namespace

namespace cabin::app {

void AddRoomsCommand(CLI::App& app) {
    auto settings = std::make_shared<platform::net::RoomServerSettings>();
    CLI::App* rooms = app.add_subcommand("rooms", "Run the room server (ENet, UDP)");
    rooms->add_option("--port", settings->port, "First UDP port (0: any free port)")->capture_default_str();
    rooms->add_option("--bind", settings->bindAddress, "Address to listen on")->capture_default_str();
    rooms->add_option("--hosts", settings->hostCount, "Listen on this many consecutive ports, sharing one room table")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    rooms->add_option("--peers-per-host", settings->peersPerHost, "Connections each port holds")
        ->capture_default_str()
        ->check(CLI::Range(1, 4095));
    rooms->add_option("--mtu", settings->mtu, "Datagram size (0: ENet's default; up to 4096 on loopback or a LAN)")
        ->capture_default_str()
        ->check(CLI::Range(0u, 4096u));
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
    rooms->add_flag("--spin", settings->spin, "Never wait for traffic (for a server with a core of its own: lowest latency)");
    auto trustLan = std::make_shared<bool>(false);
    rooms->add_flag("--trust-lan", *trustLan,
                    "Lift the per-address limits, for a venue where many players share one address");
    rooms->callback([settings, trustLan] {
        if (*trustLan) settings->TrustLan();
        platform::net::RoomServer server(*settings);
        if (!server.Start()) {
            SetExitCode(1);
            return;
        }
        sServer = &server;
        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);
        server.Run();
        sServer = nullptr;
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    });
}

}  // namespace cabin::app

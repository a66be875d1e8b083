// RoomWorkers: several room servers in one process, each on its own thread with its own ENet
// hosts (`cabin rooms --threads N`). Rooms are shared out by region and name
// (RoomServer::WorkerOf), so both players of a room are served by one worker: a client may
// connect to any worker, and a create or join of another worker's room moves it there.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/net/RoomServer.h"

namespace platform::net {

class RoomWorkers {
public:
    // With a fixed port, worker i listens from port + i * hostCount on.
    RoomWorkers(RoomServerSettings settings, int workers);
    ~RoomWorkers();  // Stop()
    RoomWorkers(const RoomWorkers&) = delete;
    RoomWorkers& operator=(const RoomWorkers&) = delete;

    // Binds every worker's hosts, then starts their threads; false (logged) when one cannot bind.
    bool Start();
    // Asks every worker to stop and waits for them (each tells its peers it is going).
    void Stop();

    size_t Count() const { return mServers.size(); }
    RoomServer& Worker(size_t i) { return *mServers.at(i); }
    // Each worker's first port: clients may connect to any of them.
    const std::vector<uint16_t>& Ports() const { return mPorts; }
    bool Running() const { return !mThreads.empty(); }

    struct Totals {
        uint64_t peers = 0, rooms = 0, callsRelayed = 0, timeouts = 0, droppedForAbuse = 0;
    };
    Totals Sum() const;

private:
    std::vector<std::unique_ptr<RoomServer>> mServers;
    std::vector<std::thread> mThreads;
    std::vector<uint16_t> mPorts;
};

}  // namespace platform::net

/*
 * Builds a fixed set of room servers from one settings value and runs each on its own thread.
 * Start binds them all first, because each worker is given the complete port and load lists before
 * its thread begins. The thread list doubles as the running flag, so Stop joins the threads and
 * then empties it.
 */
#include "platform/net/RoomWorkers.h"

#include "platform/net/RoomBudgets.h"

#include <pthread.h>

#include <algorithm>
#include <string>

namespace platform::net {

RoomWorkers::RoomWorkers(RoomServerSettings settings, int workers) {
    const int count = std::max(workers, 1);
    // One secret for the process: a client challenged by one worker may connect to another.
    if (!settings.cookieSecret) settings.cookieSecret = ConnectCookies::NewSecret();
    // And one set of budgets: more workers must not mean more for each address.
    if (!settings.budgets) settings.budgets = std::make_shared<RoomBudgets>(settings);
    for (int i = 0; i < count; ++i) {
        RoomServerSettings own = settings;
        // With port 7000 and three hosts per worker, the workers begin at 7000, 7003 and 7006;
        // port 0 is passed on unchanged.
        if (settings.port != 0) own.port = static_cast<uint16_t>(settings.port + i * settings.hostCount);
        mServers.push_back(std::make_unique<RoomServer>(std::move(own)));
    }
}

RoomWorkers::~RoomWorkers() { Stop(); }

bool RoomWorkers::Start() {
    if (Running()) return true;
    mPorts.clear();
    for (auto& server : mServers) {
        if (!server->Start()) {
            for (auto& started : mServers) started->Abandon();
            mPorts.clear();
            return false;
        }
        mPorts.push_back(server->Ports().front());
    }
    std::vector<const RoomServerStats*> loads;
    for (auto& server : mServers) loads.push_back(&server->Stats());
    for (size_t i = 0; i < mServers.size(); ++i) {
        mServers[i]->SetWorkers(mPorts, i, loads);
        // The raw pointer stays good because the destructor joins the threads before mServers is
        // destroyed.
        mThreads.emplace_back([server = mServers[i].get(), i] {
            const std::string name = "rooms-" + std::to_string(i);
            pthread_setname_np(pthread_self(), name.c_str());
            server->Run();
        });
    }
    return true;
}

void RoomWorkers::Stop() {
    // All are asked before the first join, so the workers wind down side by side.
    for (auto& server : mServers) server->RequestStop();
    for (auto& thread : mThreads) thread.join();
    mThreads.clear();
}

RoomWorkers::Totals RoomWorkers::Sum() const {
    Totals t;
    for (const auto& server : mServers) {
        // Counters are read one by one while workers may be running, so the sums are not a picture
        // of one instant.
        const RoomServerStats& s = server->Stats();
        t.peers += s.peersConnected.load();
        t.rooms += s.rooms.load();
        t.callsRelayed += s.callsRelayed.load();
        t.timeouts += s.timeouts.load();
        t.droppedForAbuse += s.peersDroppedForAbuse.load();
    }
    return t;
}

}  // namespace platform::net

// Helpers for the ENet room tests: a room server on its own thread, pumping clients against a
// wall-clock deadline, and a raw ENet peer that can send anything.
#pragma once

#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

#include "platform/net/EnetRoomClient.h"
#include "platform/net/RoomServer.h"

namespace cabin::test {

class ServerThread {
public:
    explicit ServerThread(platform::net::RoomServerSettings settings) : server(settings) {}
    ~ServerThread() { Stop(); }

    bool Start() {
        if (!server.Start()) return false;
        mThread = std::thread([this] {
            while (!mStop.load()) server.Poll(1);
            if (mKill.load()) {
                server.Abandon();
            } else {
                server.Shutdown();
            }
        });
        return true;
    }
    void Stop() {
        mStop = true;
        if (mThread.joinable()) mThread.join();
    }
    // As if the process died: the peers hear nothing.
    void Kill() {
        mKill = true;
        Stop();
    }
    uint16_t Port() const { return server.Ports().at(0); }

    platform::net::RoomServer server;

private:
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mKill{false};
};

// Services the clients until done() holds or the deadline passes; true when done.
inline bool PumpUntil(std::initializer_list<platform::net::IRoomClient*> clients, const std::function<bool()>& done,
                      std::chrono::milliseconds deadline = std::chrono::milliseconds(5000)) {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        for (auto* c : clients) c->Service();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

inline platform::net::EnetClientSettings ClientSettings(uint16_t port, const char* nick, uint32_t timeoutMs = 2000) {
    platform::net::EnetClientSettings s;
    s.serverPort = port;
    s.nickName = nick;
    s.timeoutMs = timeoutMs;
    s.pingIntervalMs = 100;
    return s;
}

// A bare ENet peer: sends whatever bytes it is given and collects what comes back.
class RawPeer {
public:
    RawPeer() { mHost = enet_host_create(nullptr, 1, 1, 0, 0); }
    ~RawPeer() {
        if (mHost) enet_host_destroy(mHost);
    }
    bool Connect(uint16_t port) {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        uint32_t cookie = 0;
        uint16_t answered = 0;
        if (!platform::net::RequestConnectCookie(mHost, address.host, port, 2000, cookie, answered)) return false;
        mPeer = enet_host_connect(mHost, &address, 1, cookie);
        return Pump([&] { return connected; });
    }
    void Send(const std::vector<uint8_t>& bytes) {
        enet_peer_send(mPeer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(mHost);
    }
    bool Pump(const std::function<bool()>& done, std::chrono::milliseconds deadline = std::chrono::milliseconds(3000)) {
        auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            ENetEvent event;
            while (mHost && enet_host_service(mHost, &event, 1) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
                if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                    disconnected = true;
                    disconnectCode = event.data;
                }
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    packets.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
                    enet_packet_destroy(event.packet);
                }
            }
            if (done()) return true;
        }
        return done();
    }
    // Goes silent without a word, as a crashed device does.
    void Vanish() {
        enet_host_destroy(mHost);
        mHost = nullptr;
    }

    bool connected = false;
    bool disconnected = false;
    uint32_t disconnectCode = 0;
    std::vector<std::vector<uint8_t>> packets;

private:
    ENetHost* mHost = nullptr;
    ENetPeer* mPeer = nullptr;
};

}  // namespace cabin::test

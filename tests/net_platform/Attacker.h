// A small attacking ENet client for the room-service tests: many peers from one loopback
// address (127.0.0.2, so the victims on 127.0.0.1 are another address), sending whatever
// messages the test frames, and counting what the server answers.
#pragma once

#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/net/ConnectChallenge.h"
#include "platform/net/Protocol.h"
#include "platform/net/WireReader.h"

namespace cabin::test {

class Attacker {
public:
    struct Peer {
        ENetPeer* peer = nullptr;
        // Stays true after a disconnect, so a connection still held is one with this set and
        // disconnected clear.
        bool connected = false;
        std::chrono::steady_clock::time_point connectedAt;
        bool disconnected = false;
        uint32_t disconnectCode = 0;
        bool welcomed = false;
        int joined = 0;                      // Joined replies
        std::vector<int32_t> refusals;       // RoomError codes of JoinFailed / CreateFailed
        // The caller sets this after sending; Send leaves it alone, and Read clears it on a
        // welcome, a join or a refusal.
        bool awaiting = false;               // a request is on its way
    };

    // Port 0 lets the system pick the local port. If creation fails mHost stays null, and Connect
    // and Service need it non-null.
    explicit Attacker(size_t slots, const char* from = "127.0.0.2") {
        ENetAddress address{};
        enet_address_set_host_ip(&address, from);
        address.port = 0;
        mHost = enet_host_create(&address, slots, 1, 0, 0);
    }
    ~Attacker() {
        if (mHost) enet_host_destroy(mHost);
    }
    Attacker(const Attacker&) = delete;
    Attacker& operator=(const Attacker&) = delete;

    bool Ok() const { return mHost != nullptr; }

    // Asks for n connections at once; they complete (or not) while Service() runs.
    void Connect(uint16_t port, size_t n) {
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = port;
        // An attacker from a real address passes the challenge like anyone: it receives there.
        uint16_t answered = 0;
        if (mCookiePort != port && platform::net::RequestConnectCookie(mHost, to.host, port, 2000, mCookie, answered)) mCookiePort = port;
        for (size_t i = 0; i < n; ++i) {
            ENetPeer* peer = enet_host_connect(mHost, &to, 1, mCookie);
            if (!peer) break;
            peer->data = reinterpret_cast<void*>(peers.size());
            peers.push_back({peer});
        }
        enet_host_flush(mHost);
    }

    void Send(Peer& p, const std::vector<uint8_t>& bytes, bool reliable = true) {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // ENet owns the packet only once it is queued; a refused one must be freed here.
        if (enet_peer_send(p.peer, 0, packet) != 0) enet_packet_destroy(packet);
    }

    // Services the host for about ms milliseconds, calling onEvent for each peer that changed.
    void Service(int ms, const std::function<void(Peer&)>& onEvent = {}) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // Runs at least once, so Service(0) still sends and receives.
        do {
            ENetEvent event;
            while (enet_host_service(mHost, &event, 1) > 0) {
                if (event.type == ENET_EVENT_TYPE_NONE) continue;
                Peer& p = peers.at(reinterpret_cast<size_t>(event.peer->data));
                if (event.type == ENET_EVENT_TYPE_CONNECT) {
                    p.connected = true;
                    p.connectedAt = std::chrono::steady_clock::now();
                }
                if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                    p.disconnected = true;
                    p.disconnectCode = event.data;
                }
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    Read(p, event.packet->data, event.packet->dataLength);
                    enet_packet_destroy(event.packet);
                }
                // Runs after the record is updated. The callback may Send but must not Connect,
                // which could move the record p refers to.
                if (onEvent) onEvent(p);
            }
            enet_host_flush(mHost);
        } while (std::chrono::steady_clock::now() < end);
    }

    size_t Count(const std::function<bool(const Peer&)>& pred) const {
        size_t n = 0;
        for (const Peer& p : peers) n += pred(p) ? 1 : 0;
        return n;
    }

    std::vector<Peer> peers;

private:
    static void Read(Peer& p, const uint8_t* data, size_t size) {
        using platform::net::protocol::MsgType;
        size_t pos = 0;
        while (pos + 3 <= size) {
            // The length is little-endian and counts the type byte: 05 00 means one type byte and
            // four of body, so pos ends at 7.
            const size_t length = static_cast<size_t>(data[pos] | (data[pos + 1] << 8));
            pos += 2;
            // A bad length ends the packet, but messages already read from it still count.
            if (length == 0 || length > size - pos) return;
            const auto type = static_cast<MsgType>(data[pos]);
            platform::net::WireReader r(data + pos + 1, length - 1);
            if (type == MsgType::Welcome) p.welcomed = true;
            if (type == MsgType::Joined) ++p.joined;
            if (type == MsgType::JoinFailed || type == MsgType::CreateFailed) p.refusals.push_back(r.I32());
            if (type == MsgType::Welcome || type == MsgType::Joined || type == MsgType::JoinFailed ||
                type == MsgType::CreateFailed)
                p.awaiting = false;
            pos += length;
        }
    }

    ENetHost* mHost = nullptr;
    uint32_t mCookie = 0;      // the challenge's cookie for mCookiePort (good for half a minute or more)
    uint16_t mCookiePort = 0;
};

}  // namespace cabin::test

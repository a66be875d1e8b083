// The room server's handlers driven as peers drive them: a fresh server on a loopback port per
// input, three ENet clients that passed the connection challenge (from two networks), and a
// plain socket for raw datagrams (challenge requests, forged handshakes, garbage). Everything
// runs on this thread, in the same order for the same input (only the server's budgets read
// the clock).
//
// An input is records: u8 op, u16 length (little-endian), that many bytes.
//   op & 3 == 0..2  the bytes as one packet from that client (reliable; op & 4: unreliable)
//   op & 3 == 3     the bytes as one datagram from the plain socket
//   op & 8          the client then disconnects
#include <enet/enet.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "fuzz/FuzzTargets.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/net/ConnectChallenge.h"
#include "platform/net/RoomServer.h"

namespace cabin::fuzz {
namespace {

using platform::net::RoomServer;

constexpr int cClients = 3;
const char* const cClientAddresses[cClients] = {"127.0.0.1", "127.0.0.2", "127.0.1.3"};
constexpr int cMostRecords = 64;

struct Client {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    ~Client() {
        if (host) enet_host_destroy(host);
    }
};

ENetAddress Loopback(const char* ip, uint16_t port) {
    ENetAddress a{};
    enet_address_set_host_ip(&a, ip);
    a.port = port;
    return a;
}

void Pump(RoomServer& server, Client (&clients)[cClients], int rounds) {
    for (int r = 0; r < rounds; ++r) {
        for (Client& c : clients) {
            if (!c.host) continue;
            ENetEvent event;
            while (enet_host_service(c.host, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT) c.connected = true;
                if (event.type == ENET_EVENT_TYPE_DISCONNECT) c.connected = false, c.peer = nullptr;
                if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            }
        }
        server.Poll(0);
    }
}

// The challenge, then ENet's handshake, as EnetRoomClient makes them.
void ConnectClient(RoomServer& server, Client (&clients)[cClients], int i) {
    Client& c = clients[i];
    ENetAddress from = Loopback(cClientAddresses[i], 0);
    c.host = enet_host_create(&from, 1, 1, 0, 0);
    if (!c.host) return;
    ENetAddress to = Loopback("127.0.0.1", server.Ports()[0]);
    uint8_t request[platform::net::cChallengeBytes];
    platform::net::WriteChallengeRequest(request);
    ENetBuffer out{request, sizeof request};
    enet_socket_send(c.host->socket, &to, &out, 1);
    uint32_t cookie = 0;
    uint16_t port = 0;
    for (int tries = 0; tries < 50 && port == 0; ++tries) {
        server.Poll(0);
        uint8_t answer[64];
        ENetBuffer in{answer, sizeof answer};
        ENetAddress sender{};
        const int got = enet_socket_receive(c.host->socket, &sender, &in, 1);
        if (got > 0) platform::net::ReadChallengeAnswer(answer, static_cast<size_t>(got), cookie, port);
    }
    if (port == 0) return;
    to.port = port;
    c.peer = enet_host_connect(c.host, &to, 1, cookie);
    for (int tries = 0; tries < 50 && c.peer && !c.connected; ++tries) Pump(server, clients, 1);
}

}  // namespace

void RoomServerMessages(const uint8_t* data, size_t size) {
    static platform::Runtime* quiet = [] {
        platform::RuntimeOptions o;
        o.name = "fuzz";
        o.echoLog = false;
        return new platform::Runtime(o);
    }();
    platform::Runtime::Scope scope(*quiet);
    quiet->GetLog().Clear();

    platform::net::RoomServerSettings settings;
    settings.port = 0;
    settings.peersPerHost = 16;
    settings.maxConnectionsPerAddress = 4;
    // Every pass services every host: a quiet host's turn would otherwise wait for the clock.
    settings.quietHostServiceMs = 0;
    settings.quietHostServiceUsPerPeer = 0;
    settings.quietHostServiceMaxMs = 0;
    RoomServer server(settings);
    if (!server.Start()) __builtin_trap();  // loopback always binds: a fault of the server
    Client clients[cClients];
    for (int i = 0; i < cClients; ++i) ConnectClient(server, clients, i);
    ENetAddress rawFrom = Loopback("127.0.0.4", 0);
    const ENetSocket raw = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    enet_socket_bind(raw, &rawFrom);
    const ENetAddress serverAddress = Loopback("127.0.0.1", server.Ports()[0]);

    size_t at = 0;
    for (int records = 0; records < cMostRecords && at + 3 <= size; ++records) {
        const uint8_t op = data[at];
        const size_t length = std::min<size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        const uint8_t* bytes = data + at + 3;
        at += 3 + length;
        const int who = op & 3;
        if (who == 3) {
            ENetBuffer buffer{const_cast<uint8_t*>(bytes), length};
            if (length > 0) enet_socket_send(raw, &serverAddress, &buffer, 1);
        } else if (Client& c = clients[who]; c.peer && c.connected) {
            ENetPacket* packet = enet_packet_create(bytes, length, (op & 4) ? 0 : ENET_PACKET_FLAG_RELIABLE);
            if (enet_peer_send(c.peer, 0, packet) != 0) enet_packet_destroy(packet);
            if (op & 8) enet_peer_disconnect(c.peer, 0);
        }
        Pump(server, clients, 3);
    }
    Pump(server, clients, 8);
    enet_socket_destroy(raw);
}

}  // namespace cabin::fuzz

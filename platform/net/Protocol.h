// The room protocol over ENet: one ordered channel; each ENet packet carries one or more
// messages, each framed as [u16 length][u8 type][fields]. Values are little-endian (see
// WireWriter). The server stamps the sender on every relayed message; a client never names it.
//
// Packets are reliable, except runs of Latest calls (and their relays), which go as unreliable
// sequenced packets on the same channel: ENet hands one over only after every reliable packet
// sent before it, and drops it when a newer one got there first, so per-sender order holds.
//
// Client -> server                         Server -> client
//   Hello      u16 version, region, nick     Welcome       region
//   CreateRoom name, i32 maxPlayers          Joined        name, i32 max, i32 you, i32 master,
//   JoinRoom   name                                        u16 n, n x (i32 actor, nick)
//   LeaveRoom                                JoinFailed / CreateFailed  i32 code, message
//   Instantiate i32 view, prefab, vec3, quat LeftRoom
//   Rpc        u8 delivery, u8 target,       PlayerJoined  i32 actor, nick
//              i32 view, method,             PlayerLeft    i32 actor
//              u8 n, n x tagged value        MasterChanged i32 actor
//                                            Instantiated  i32 view, i32 owner, prefab, vec3, quat
//                                            RpcRelay      u8 delivery, i32 sender, i32 view,
//                                                          method, u8 n, values
//                                            Moved         u16 port
//                                            MovedTo       host, u16 port   (version 3)
// Moved answers a CreateRoom or JoinRoom whose room another worker of the server holds: the
// client connects to that port (same host), says Hello and asks again there. MovedTo does the
// same for a room another server of the region holds, on that IPv4 host; a server sends it
// only to clients that greeted with version 3, and still takes version 2.
// An ENet disconnect carries a WireDisconnect code; zero means the peer timed out.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/net/DisconnectCause.h"
#include "platform/net/RoomTypes.h"
#include "platform/net/RpcValue.h"
#include "platform/net/WireWriter.h"

namespace platform::net::protocol {

constexpr uint16_t cVersion = 3;
constexpr uint16_t cOldestVersion = 2;  // greeted still, but never sent MovedTo
constexpr uint8_t cChannel = 0;
constexpr size_t cFrameHeaderBytes = 2;

enum class MsgType : uint8_t {
    Hello = 1,
    CreateRoom = 2,
    JoinRoom = 3,
    LeaveRoom = 4,
    Instantiate = 5,
    Rpc = 6,

    Welcome = 101,
    Joined = 102,
    JoinFailed = 103,
    CreateFailed = 104,
    LeftRoom = 105,
    PlayerJoined = 106,
    PlayerLeft = 107,
    MasterChanged = 108,
    Instantiated = 109,
    RpcRelay = 110,
    Moved = 111,
    MovedTo = 112,
};

enum class WireDisconnect : uint32_t {
    TimedOut = 0,
    Shutdown = 1,
    InvalidRegion = 2,
    ProtocolViolation = 3,
    ServerTimeout = 4,
    ClientLeft = 5,
    TooSlow = 6,
    Idle = 7,      // no greeting in time, or idle outside a room
    Flooding = 8,  // sent calls far over its budget
    RoomReclaimed = 9,  // its room waited for a second player while the server needed the slot
};

// The most message bytes to put in one packet so that it fits one datagram of this MTU
// (0: ENet's default) with ENet's headers.
size_t PacketChunkBytes(uint32_t mtu);

// The cause a client reports for a disconnect the server sent (or a time-out, code 0).
DisconnectCause CauseFromWire(uint32_t code);

// Appends one framed message: Begin writes the header, End patches its length.
class Frame {
public:
    Frame(std::vector<uint8_t>& out, MsgType type) : mOut(out), mWriter(out), mStart(out.size()) {
        mWriter.U16(0);
        mWriter.U8(static_cast<uint8_t>(type));
    }
    ~Frame() { mWriter.PatchU16(mStart, static_cast<uint16_t>(mOut.size() - mStart - cFrameHeaderBytes)); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    WireWriter& W() { return mWriter; }

private:
    std::vector<uint8_t>& mOut;
    WireWriter mWriter;
    size_t mStart;
};

// Client messages.
void WriteHello(std::vector<uint8_t>& out, std::string_view region, std::string_view nick);
void WriteCreateRoom(std::vector<uint8_t>& out, std::string_view name, int maxPlayers);
void WriteJoinRoom(std::vector<uint8_t>& out, std::string_view name);
void WriteLeaveRoom(std::vector<uint8_t>& out);
void WriteInstantiate(std::vector<uint8_t>& out, const NetObjectInfo& object);
void WriteRpc(std::vector<uint8_t>& out, RpcTarget target, int viewId, std::string_view method,
              const RpcParams& params, RpcDelivery delivery = RpcDelivery::Reliable);

// Server messages.
void WriteWelcome(std::vector<uint8_t>& out, std::string_view region);
void WriteJoined(std::vector<uint8_t>& out, const RoomInfo& room, int localActor);
void WriteRefused(std::vector<uint8_t>& out, MsgType type, RoomError code, std::string_view message);
void WriteLeftRoom(std::vector<uint8_t>& out);
void WritePlayer(std::vector<uint8_t>& out, MsgType type, const Player& player);
void WriteMasterChanged(std::vector<uint8_t>& out, int actor);
void WriteInstantiated(std::vector<uint8_t>& out, const NetObjectInfo& object);
void WriteMoved(std::vector<uint8_t>& out, uint16_t port);
void WriteMovedTo(std::vector<uint8_t>& out, std::string_view host, uint16_t port);
// A relayed call: the sender, then the client's call from its view id on, unchanged.
void WriteRpcRelay(std::vector<uint8_t>& out, RpcDelivery delivery, int senderActor, const uint8_t* fromViewId,
                   size_t bytes);

// A delivery byte as read off the wire; false for a value that names no delivery.
inline bool DeliveryFromWire(uint8_t value, RpcDelivery& delivery) {
    if (value > static_cast<uint8_t>(RpcDelivery::Latest)) return false;
    delivery = static_cast<RpcDelivery>(value);
    return true;
}

// Whether a framed message we queued (header included) goes in an unreliable packet.
inline bool IsLatestFrame(const uint8_t* frame) {
    auto type = static_cast<MsgType>(frame[cFrameHeaderBytes]);
    return (type == MsgType::Rpc || type == MsgType::RpcRelay) &&
           frame[cFrameHeaderBytes + 1] == static_cast<uint8_t>(RpcDelivery::Latest);
}

// Cuts queued framed messages, from start on, into packets at message boundaries: runs of one
// delivery, each at most chunk bytes (a bigger message goes alone). Calls
// send(data, size, reliable) for each, stops once a packet ends at or past budget, and returns
// where the unsent rest begins.
template <class Send>
size_t CutPackets(const std::vector<uint8_t>& out, size_t start, size_t chunk, size_t budget, Send&& send) {
    size_t pos = start;
    bool latest = false;
    while (pos < out.size()) {
        bool frameLatest = IsLatestFrame(out.data() + pos);
        size_t length = cFrameHeaderBytes + static_cast<size_t>(out[pos] | (out[pos + 1] << 8));
        if (pos > start && (frameLatest != latest || pos + length - start > chunk)) {
            send(out.data() + start, pos - start, !latest);
            start = pos;
            if (start >= budget) return start;
        }
        latest = frameLatest;
        pos += length;
    }
    if (start < out.size()) send(out.data() + start, out.size() - start, !latest);
    return out.size();
}

}  // namespace platform::net::protocol

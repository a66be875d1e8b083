/*
 * Encodes the room protocol's messages by appending them to a caller's byte buffer, and maps two
 * transport values: packet size and disconnect code. Nearly every writer opens a Frame, which
 * reserves the length and writes the type, then adds its fields in wire order; the length is
 * filled in when the Frame goes out of scope. Since writers only append, several messages can be
 * queued in one buffer and cut into packets later. WriteRpcRelay lays out the same framing by
 * hand.
 */
#include "platform/net/Protocol.h"

#include <cstring>

namespace platform::net::protocol {

size_t PacketChunkBytes(uint32_t mtu) {
    constexpr uint32_t cDefaultMtu = 1392;
    constexpr uint32_t cEnetOverhead = 48;  // protocol header, command header, checksum, slack
    uint32_t m = mtu == 0 ? cDefaultMtu : mtu;
    // The guard keeps the unsigned subtraction from wrapping on a tiny MTU and never returns less
    // than 48. The default gives 1392 - 48 = 1344; an MTU of 97 gives 49, and 96 or less gives 48.
    return m > 2 * cEnetOverhead ? m - cEnetOverhead : cEnetOverhead;
}

DisconnectCause CauseFromWire(uint32_t code) {
    // Several wire codes share one cause, so the client cannot tell, say, Idle from Shutdown
    // afterwards. A code outside the enum, such as 99 from a newer peer, matches no case and falls
    // through to ServerDisconnect.
    switch (static_cast<WireDisconnect>(code)) {
        case WireDisconnect::TimedOut: return DisconnectCause::ClientTimeout;
        case WireDisconnect::Shutdown: return DisconnectCause::ServerDisconnect;
        case WireDisconnect::InvalidRegion: return DisconnectCause::InvalidRegion;
        case WireDisconnect::ProtocolViolation: return DisconnectCause::ProtocolViolation;
        case WireDisconnect::ServerTimeout: return DisconnectCause::ServerTimeout;
        case WireDisconnect::ClientLeft: return DisconnectCause::ServerDisconnect;
        case WireDisconnect::TooSlow: return DisconnectCause::ServerDisconnect;
        case WireDisconnect::Idle: return DisconnectCause::ServerDisconnect;
        case WireDisconnect::Flooding: return DisconnectCause::ProtocolViolation;
        case WireDisconnect::RoomReclaimed: return DisconnectCause::ServerDisconnect;
    }
    return DisconnectCause::ServerDisconnect;
}

void WriteHello(std::vector<uint8_t>& out, std::string_view region, std::string_view nick) {
    Frame f(out, MsgType::Hello);
    // The version comes first, ahead of the variable-length strings, so a reader can learn it
    // before parsing the rest.
    f.W().U16(cVersion);
    f.W().Str(region);
    f.W().Str(nick);
}

void WriteCreateRoom(std::vector<uint8_t>& out, std::string_view name, int maxPlayers) {
    Frame f(out, MsgType::CreateRoom);
    f.W().Str(name);
    f.W().I32(maxPlayers);
}

void WriteJoinRoom(std::vector<uint8_t>& out, std::string_view name) {
    Frame f(out, MsgType::JoinRoom);
    f.W().Str(name);
}

// The Frame alone makes the message: its constructor writes three bytes and its destructor sets
// the length to 3 - 2 = 1, which counts the type but not the length field itself.
void WriteLeaveRoom(std::vector<uint8_t>& out) { Frame f(out, MsgType::LeaveRoom); }

// Carries no owner, unlike WriteInstantiated, in keeping with the rule that a client does not name
// the sender.
void WriteInstantiate(std::vector<uint8_t>& out, const NetObjectInfo& object) {
    Frame f(out, MsgType::Instantiate);
    f.W().I32(object.viewId);
    f.W().Str(object.prefabName);
    f.W().Vec3(object.position);
    f.W().Quat(object.rotation);
}

void WriteRpc(std::vector<uint8_t>& out, RpcTarget target, int viewId, std::string_view method,
              const RpcParams& params, RpcDelivery delivery) {
    Frame f(out, MsgType::Rpc);
    // Delivery must stay the first field: IsLatestFrame reads it at the byte right after the type
    // to choose the kind of packet.
    f.W().U8(static_cast<uint8_t>(delivery));
    f.W().U8(static_cast<uint8_t>(target));
    // From here on the layout must match the tail of RpcRelay, since the relay copies these bytes
    // unchanged.
    f.W().I32(viewId);
    f.W().Str(method);
    // The count is a single byte, so a call can carry at most 255 values.
    f.W().U8(static_cast<uint8_t>(params.size()));
    for (const RpcValue& value : params) f.W().Value(value);
}

void WriteWelcome(std::vector<uint8_t>& out, std::string_view region) {
    Frame f(out, MsgType::Welcome);
    f.W().Str(region);
}

void WriteJoined(std::vector<uint8_t>& out, const RoomInfo& room, int localActor) {
    Frame f(out, MsgType::Joined);
    f.W().Str(room.name);
    f.W().I32(room.maxPlayers);
    // The receiver's own number is sent apart from the player list, so it can tell which entry is
    // itself.
    f.W().I32(localActor);
    f.W().I32(room.masterActor);
    f.W().U16(static_cast<uint16_t>(room.players.size()));
    for (const Player& p : room.players) {
        f.W().I32(p.actorNumber);
        f.W().Str(p.nickName);
    }
}

// The type is the caller's choice between JoinFailed and CreateFailed, which share one layout;
// nothing here checks it.
void WriteRefused(std::vector<uint8_t>& out, MsgType type, RoomError code, std::string_view message) {
    Frame f(out, type);
    f.W().I32(static_cast<int32_t>(code));
    f.W().Str(message);
}

void WriteLeftRoom(std::vector<uint8_t>& out) { Frame f(out, MsgType::LeftRoom); }

void WriteMoved(std::vector<uint8_t>& out, uint16_t port) {
    Frame f(out, MsgType::Moved);
    f.W().U16(port);
}

void WriteMovedTo(std::vector<uint8_t>& out, std::string_view host, uint16_t port) {
    Frame f(out, MsgType::MovedTo);
    f.W().Str(host);
    f.W().U16(port);
}

void WritePlayer(std::vector<uint8_t>& out, MsgType type, const Player& player) {
    Frame f(out, type);
    f.W().I32(player.actorNumber);
    // PlayerLeft carries only the number, so the receiver must know the player from an earlier
    // Joined or PlayerJoined.
    if (type == MsgType::PlayerJoined) f.W().Str(player.nickName);
}

void WriteMasterChanged(std::vector<uint8_t>& out, int actor) {
    Frame f(out, MsgType::MasterChanged);
    f.W().I32(actor);
}

void WriteInstantiated(std::vector<uint8_t>& out, const NetObjectInfo& object) {
    Frame f(out, MsgType::Instantiated);
    f.W().I32(object.viewId);
    f.W().I32(object.ownerActor);
    f.W().Str(object.prefabName);
    f.W().Vec3(object.position);
    f.W().Quat(object.rotation);
}

void WriteRpcRelay(std::vector<uint8_t>& out, RpcDelivery delivery, int senderActor, const uint8_t* fromViewId,
                   size_t bytes) {
    // The relay's one write per call, so in one piece: what Frame writes, without a capacity
    // check per byte.
    const size_t length = 1 + 1 + 4 + bytes;  // type, delivery, sender, the call from its view on
    // The old size is kept as an offset because resize may move the buffer; the pointer is taken
    // only afterwards. For the same reason fromViewId must not point into out.
    const size_t at = out.size();
    out.resize(at + cFrameHeaderBytes + length);
    uint8_t* p = out.data() + at;
    const auto actor = static_cast<uint32_t>(senderActor);
    // Low bytes go first, as WireWriter does. With 300 call bytes the length is 306, written as 50
    // then 1, and the message takes 308 bytes in all. The length must fit 16 bits, so bytes may be
    // at most 65529. The actor is made unsigned so that the shifts work on its plain bit pattern.
    const uint8_t head[] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                            static_cast<uint8_t>(MsgType::RpcRelay), static_cast<uint8_t>(delivery),
                            static_cast<uint8_t>(actor), static_cast<uint8_t>(actor >> 8),
                            static_cast<uint8_t>(actor >> 16), static_cast<uint8_t>(actor >> 24)};
    // Ties the array to the length sum above: two header bytes plus type, delivery and the four
    // sender bytes. A field added to one but not the other stops the build.
    static_assert(sizeof head == cFrameHeaderBytes + 6);
    std::memcpy(p, head, sizeof head);
    std::memcpy(p + sizeof head, fromViewId, bytes);
}

}  // namespace platform::net::protocol

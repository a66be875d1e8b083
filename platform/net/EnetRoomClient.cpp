/*
 * Runs one connection to a room server, driven by Service(). Connect resolves a server and opens a
 * host, which first exchanges a challenge in plain datagrams and only then starts ENet's
 * handshake; after that Hello goes out, and framed messages from the server become RoomEvents
 * passed to Apply. Outgoing messages gather in mOut until PackOut cuts them into packets. Failures
 * found locally wait in mLocalEvents for Service to deliver. Closing the host bumps
 * mTransportGeneration, which tells loops further up the call stack to stop.
 */
#include "platform/net/EnetRoomClient.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/core/Log.h"
#include "platform/net/ConnectChallenge.h"
#include "platform/net/EnetLibrary.h"
#include "platform/net/Protocol.h"
#include "platform/net/WireReader.h"

namespace platform::net {

using protocol::MsgType;

namespace {
// The client whose host is being serviced, for ENet's datagram hook.
thread_local EnetRoomClient* tServicingClient = nullptr;
constexpr double cChallengeResendSeconds = 0.25;

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

EnetRoomClient::EnetRoomClient(EnetClientSettings settings) : mSettings(std::move(settings)) {
    mLimits = mSettings.limits;
    mLibrary = EnetLibrary::Acquire();
}

EnetRoomClient::~EnetRoomClient() {
    if (mPeer && mTransportUp) {
        PackOut();
        enet_peer_disconnect_now(mPeer, static_cast<uint32_t>(protocol::WireDisconnect::ClientLeft));
    }
    CloseTransport();
    // Comes after CloseTransport, since the host has to be destroyed while ENet is still
    // initialised.
    if (mLibrary) EnetLibrary::Release();
}

// Can be called at any stage, also with nothing open. Destroying the host frees its peer, so mPeer
// is cleared with it. Unsent bytes in mOut are discarded, but mRoomRequest stays, so that it can
// be sent again after a move.
void EnetRoomClient::CloseTransport() {
    if (mHost) enet_host_destroy(mHost);
    ++mTransportGeneration;
    mHost = nullptr;
    mPeer = nullptr;
    mTransportUp = false;
    mChallenging = false;
    mAnswered = false;
    mOut.clear();
}

void EnetRoomClient::QueueLocal(RoomEvent event) { mLocalEvents.push_back(std::move(event)); }

void EnetRoomClient::ReportDisconnect(DisconnectCause cause) {
    RoomEvent event;
    event.kind = RoomEvent::Kind::Disconnected;
    event.cause = cause;
    QueueLocal(std::move(event));
}

// Returns false only when the state is not Disconnected. Otherwise it returns true even for a bad
// region or host name: the failure arrives as a Disconnected event from Service, as later failures
// do.
bool EnetRoomClient::Connect(std::string_view fixedRegion) {
    if (State() != ClientState::Disconnected) return false;
    SetState(ClientState::Connecting);
    mRegionAsked = std::string(fixedRegion);
    mLocalEvents.clear();
    CloseTransport();
    if (mRegionAsked.size() > mLimits.maxNameBytes || !IsPrintableName(mRegionAsked)) {
        ReportDisconnect(DisconnectCause::InvalidRegion);
        return true;
    }
    const size_t servers = 1 + mSettings.otherServers.size();
    // With two other servers, mServerTurn 4 gives 4 % 3 = 1, which is otherServers[0].
    const size_t turn = mServerTurn % servers;
    const std::string& host = turn == 0 ? mSettings.serverHost : mSettings.otherServers[turn - 1].first;
    const uint16_t port = turn == 0 ? mSettings.serverPort : mSettings.otherServers[turn - 1].second;
    ENetAddress address{};
    if (!mLibrary || enet_address_set_host(&address, host.c_str()) != 0) {
        Log::Warning("NETWORK: cannot resolve room server " + host);
        ++mServerTurn;
        ReportDisconnect(DisconnectCause::ConnectFailed);
        return true;
    }
    mServerAddress = address.host;
    // A connection lost in the middle of a move leaves both of these set; kept, they would make
    // the new connection repeat the old room request.
    mMoving = false;
    mRoomRequest.clear();
    if (!OpenTransport(port, true)) ReportDisconnect(DisconnectCause::ConnectFailed);
    return true;
}

bool EnetRoomClient::OpenTransport(uint16_t port, bool mayRedirect) {
    mHost = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!mHost) {
        Log::Warning("NETWORK: cannot open a connection to the room server");
        return false;
    }
    mHost->maximumPacketSize = mLimits.maxPacketBytes;
    if (mSettings.mtu != 0) mHost->mtu = std::clamp<uint32_t>(mSettings.mtu, ENET_PROTOCOL_MINIMUM_MTU, ENET_PROTOCOL_MAXIMUM_MTU);
    // Allows four of the largest packets to wait unread; beyond that ENet refuses more, which is
    // why Service recounts the total.
    mHost->maximumWaitingData = mLimits.maxPacketBytes * 4;
    mHost->intercept = &EnetRoomClient::InterceptChallenge;
    mChallenging = true;
    mAnswered = false;
    mMayRedirect = mayRedirect;
    mChallengePort = port;
    mChallengeStartedAt = Seconds();
    // Far in the past, so that the ServiceChallenge below sends the first request at once.
    mChallengeSentAt = -1e9;
    ServiceChallenge();
    return true;
}

// One step of the challenge, run on opening and again from Service. An answer is looked at before
// the time-out, so one that came just in time still connects. Otherwise it gives up after
// timeoutMs or repeats the request every 0.25 s: about 20 requests in the default 5000 ms.
void EnetRoomClient::ServiceChallenge() {
    if (!mHost || !mChallenging) return;
    const double now = Seconds();
    if (mAnswered) {
        mChallenging = false;
        ENetAddress address{};
        address.host = mServerAddress;
        // Asked on port 7777, an answer naming 7781 sends the connection to 7781 on the same host.
        // Port 0, or a connection opened by a move, keeps the port asked.
        address.port = mMayRedirect && mAnsweredPort != 0 ? mAnsweredPort : mChallengePort;
        mPeer = enet_host_connect(mHost, &address, 1, mCookie);
        if (!mPeer) {
            Log::Warning("NETWORK: cannot open a connection to the room server");
            CloseTransport();
            ReportDisconnect(DisconnectCause::ConnectFailed);
            return;
        }
        // Minimum and maximum are equal, so the peer is given up after timeoutMs without
        // acknowledgement, however many resends that took.
        enet_peer_timeout(mPeer, ENET_PEER_TIMEOUT_LIMIT, mSettings.timeoutMs, mSettings.timeoutMs);
        enet_peer_ping_interval(mPeer, mSettings.pingIntervalMs);
        return;
    }
    if (now - mChallengeStartedAt > mSettings.timeoutMs / 1000.0) {
        // As with a handshake that never finishes: the server is not there; the next attempt
        // tries another of the region's servers.
        ++mServerTurn;
        CloseTransport();
        mMoving = false;
        ReportDisconnect(DisconnectCause::ConnectFailed);
        return;
    }
    if (now - mChallengeSentAt < cChallengeResendSeconds) return;
    mChallengeSentAt = now;
    uint8_t request[cChallengeBytes];
    WriteChallengeRequest(request);
    ENetAddress to{};
    to.host = mServerAddress;
    to.port = mChallengePort;
    ENetBuffer buffer{request, sizeof request};
    // Uses the host's own socket, so the answer comes back where the intercept hook sees it. The
    // result is ignored because the next request makes up for a lost one.
    enet_socket_send(mHost->socket, &to, &buffer, 1);
}

// ENet calls this for each received datagram before parsing it: 0 lets ENet go on as usual, 1
// means it has been dealt with. A late or foreign answer is therefore swallowed without effect.
// The answer is only recorded, as the host is in the middle of enet_host_service; ServiceChallenge
// connects afterwards.
int EnetRoomClient::InterceptChallenge(ENetHost* host, ENetEvent*) {
    EnetRoomClient* client = tServicingClient;
    if (!client || client->mHost != host) return 0;
    uint32_t cookie = 0;
    uint16_t port = 0;
    if (!ReadChallengeAnswer(host->receivedData, host->receivedDataLength, cookie, port)) return 0;
    // Only from the server asked, and only while asking: nothing else may steer the client.
    if (client->mChallenging && !client->mAnswered && host->receivedAddress.host == client->mServerAddress &&
        host->receivedAddress.port == client->mChallengePort) {
        client->mCookie = cookie;
        client->mAnsweredPort = port;
        client->mAnswered = true;
    }
    return 1;
}

// Returns false when the move is not followed: for port 0, or on the third move of a request
// (mMoves reaches 3 > 2). True also covers a new host that failed to open, because that failure is
// already queued as a disconnect.
bool EnetRoomClient::MoveTo(uint32_t host, uint16_t port) {
    if (port == 0 || ++mMoves > 2) return false;
    mServerAddress = host;
    // Nothing else is in flight while a request waits: the old connection can go at once.
    if (mPeer && mTransportUp) enet_peer_disconnect_now(mPeer, static_cast<uint32_t>(protocol::WireDisconnect::ClientLeft));
    CloseTransport();
    mMoving = true;
    if (!OpenTransport(port, false)) {
        mMoving = false;
        ReportDisconnect(DisconnectCause::ConnectFailed);
    }
    return true;
}

void EnetRoomClient::Disconnect() {
    if (State() == ClientState::Disconnected || State() == ClientState::Disconnecting) return;
    if (mPeer && mTransportUp) {
        PackOut();
        // enet_peer_disconnect_now drops the peer's queued packets, so those just packed have to
        // be sent first.
        enet_host_flush(mHost);
        enet_peer_disconnect_now(mPeer, static_cast<uint32_t>(protocol::WireDisconnect::ClientLeft));
    }
    CloseTransport();
    // What was received but not yet dispatched belongs to the connection being dropped.
    mLocalEvents.clear();
    // ENet raises no event here for a disconnect made this way, so the outcome is queued by hand,
    // after the clear that would have removed it.
    SetState(ClientState::Disconnecting);
    ReportDisconnect(DisconnectCause::ClientDisconnect);
}

// A false return leaves the state and the queues untouched. On success, Joining blocks a second
// create or join while this one waits. The message is written to mRoomRequest and copied from
// there, so a move can repeat it unchanged.
bool EnetRoomClient::CreateRoom(std::string_view name, int maxPlayers) {
    if (State() != ClientState::ConnectedToMaster) return false;
    if (name.size() > mLimits.maxNameBytes) {
        Log::Warning("NETWORK: room name too long");
        return false;
    }
    if (!IsPrintableName(name)) {
        Log::Warning("NETWORK: room name holds a character that is not printable");
        return false;
    }
    SetState(ClientState::Joining);
    mRoomRequest.clear();
    mMoves = 0;
    protocol::WriteCreateRoom(mRoomRequest, name, maxPlayers);
    mOut.insert(mOut.end(), mRoomRequest.begin(), mRoomRequest.end());
    return true;
}

bool EnetRoomClient::JoinRoom(std::string_view name) {
    if (State() != ClientState::ConnectedToMaster) return false;
    if (name.size() > mLimits.maxNameBytes) {
        Log::Warning("NETWORK: room name too long");
        return false;
    }
    if (!IsPrintableName(name)) {
        Log::Warning("NETWORK: room name holds a character that is not printable");
        return false;
    }
    SetState(ClientState::Joining);
    mRoomRequest.clear();
    mMoves = 0;
    protocol::WriteJoinRoom(mRoomRequest, name);
    mOut.insert(mOut.end(), mRoomRequest.begin(), mRoomRequest.end());
    return true;
}

bool EnetRoomClient::LeaveRoom() {
    if (State() != ClientState::InRoom) return false;
    SetState(ClientState::Leaving);
    protocol::WriteLeaveRoom(mOut);
    return true;
}

void EnetRoomClient::SendInstantiate(const NetObjectInfo& object) { protocol::WriteInstantiate(mOut, object); }

void EnetRoomClient::SendRpc(int viewId, std::string_view method, RpcTarget target, const RpcParams& params,
                             RpcDelivery delivery) {
    protocol::WriteRpc(mOut, target, viewId, method, params, delivery);
}

// Hands mOut to ENet, which sends it on the next service or flush. Without an established
// connection the bytes stay queued. Otherwise mOut is emptied even when ENet refuses a packet,
// which is then counted and not tried again.
void EnetRoomClient::PackOut() {
    if (!mPeer || !mTransportUp || mOut.empty()) return;
    // Cut at message boundaries into datagram-sized packets.
    protocol::CutPackets(mOut, 0, protocol::PacketChunkBytes(mPeer->mtu), SIZE_MAX,
                         [&](const uint8_t* data, size_t size, bool reliable) {
                             if (!SendPacket(mPeer, protocol::cChannel, data, size, reliable)) ++mSendFailures;
                         });
    mOut.clear();
}

void EnetRoomClient::Flush() {
    if (!mHost) return;
    PackOut();
    enet_host_flush(mHost);
}

void EnetRoomClient::Service() {
    while (!mLocalEvents.empty()) {
        // Taken off the queue before Apply, because a callback may call Disconnect or Connect, and
        // both clear the queue.
        RoomEvent event = std::move(mLocalEvents.front());
        mLocalEvents.pop_front();
        Apply(event);
    }
    if (!mHost) return;
    PackOut();
    ENetEvent event;
    if (mPeer) RecountWaitingData(mPeer);
    // A callback may disconnect (closing the host) or reconnect (a new host): stop then.
    uint64_t generation = mTransportGeneration;
    tServicingClient = this;
    while (mHost && mTransportGeneration == generation && enet_host_service(mHost, &event, 0) > 0) HandleEvent(event);
    tServicingClient = nullptr;
    // Skipped when the transport changed, as a new host has already sent its first challenge
    // request. ServiceChallenge can close the host too, hence the second test; Flush then sends
    // what callbacks queued during this pass.
    if (mHost && mTransportGeneration == generation) {
        ServiceChallenge();
        if (mHost) Flush();
    }
}

void EnetRoomClient::HandleEvent(ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            mTransportUp = true;
            if (mMoving) {
                // The region the first worker chose, so the request means the same room here.
                mMoving = false;
                protocol::WriteHello(mOut, ConnectedRegion(), mSettings.nickName);
                mOut.insert(mOut.end(), mRoomRequest.begin(), mRoomRequest.end());
            } else {
                protocol::WriteHello(mOut, mRegionAsked, mSettings.nickName);
            }
            PackOut();
            return;
        case ENET_EVENT_TYPE_DISCONNECT: {
            DisconnectCause cause = mTransportUp ? protocol::CauseFromWire(event.data) : DisconnectCause::ConnectFailed;
            // A server that cannot be reached, or stopped answering: the next attempt tries another.
            if (cause == DisconnectCause::ConnectFailed || cause == DisconnectCause::ClientTimeout ||
                cause == DisconnectCause::ServerTimeout)
                ++mServerTurn;
            mPeer = nullptr;  // ENet has reset it
            CloseTransport();
            RoomEvent lost;
            lost.kind = RoomEvent::Kind::Disconnected;
            lost.cause = cause;
            // Comes last, since a callback may open a new transport that the code here must not
            // touch.
            Apply(lost);
            return;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            HandlePacket(event.packet->data, event.packet->dataLength);
            // A received packet belongs to the receiver, so it is still valid, and still has to be
            // freed, when handling it destroyed the host.
            enet_packet_destroy(event.packet);
            return;
        }
        case ENET_EVENT_TYPE_NONE: return;
    }
}

// Walks the frames of one packet: a little-endian length, then that many bytes of message. Length
// bytes 05 01 give 5 + 256 = 261. A bad length ends the walk, because the next boundary is
// unknown; a bad message in a good frame is skipped alone.
void EnetRoomClient::HandlePacket(const uint8_t* data, size_t size) {
    size_t pos = 0;
    uint64_t generation = mTransportGeneration;
    while (pos < size && mTransportGeneration == generation) {
        size_t length = size - pos < protocol::cFrameHeaderBytes
                            ? 0
                            : static_cast<size_t>(data[pos] | (data[pos + 1] << 8));
        pos += protocol::cFrameHeaderBytes;
        // A remainder shorter than a header was given length 0 and is refused here. pos > size is
        // tested before size - pos, which would otherwise wrap round.
        if (length == 0 || length > mLimits.maxMessageBytes || pos > size || length > size - pos) {
            ++mMalformedDropped;
            Log::Warning("NETWORK: dropped a malformed packet from the room server");
            return;
        }
        if (!HandleMessage(data + pos, length)) {
            ++mMalformedDropped;
            Log::Warning("NETWORK: dropped a malformed message from the room server");
        }
        pos += length;
    }
}

// Decodes one message into an event. data[0] is the type, so size must be at least 1, which
// HandlePacket ensures. False makes the caller count the message as malformed. Reads are mostly
// not checked one by one: the test after the switch refuses short messages and leftover bytes
// before Apply.
bool EnetRoomClient::HandleMessage(const uint8_t* data, size_t size) {
    WireReader r(data + 1, size - 1);
    const size_t cName = mLimits.maxNameBytes;
    RoomEvent event;
    switch (static_cast<MsgType>(data[0])) {
        case MsgType::Welcome:
            event.kind = RoomEvent::Kind::Connected;
            event.text = std::string(r.Str(cName));
            break;
        case MsgType::Joined: {
            // The request has its answer, so a Moved that arrives later is ignored.
            mRoomRequest.clear();
            event.kind = RoomEvent::Kind::JoinedRoom;
            event.room.name = std::string(r.Str(cName));
            event.room.maxPlayers = r.I32();
            event.actor = r.I32();
            event.room.masterActor = r.I32();
            uint16_t count = r.U16();
            if (count > 255) return false;
            for (uint16_t i = 0; i < count && r.Ok(); ++i) {
                Player p;
                p.actorNumber = r.I32();
                p.nickName = std::string(r.Str(cName));
                event.room.players.push_back(std::move(p));
            }
            break;
        }
        case MsgType::JoinFailed:
        case MsgType::CreateFailed:
            mRoomRequest.clear();
            event.kind = static_cast<MsgType>(data[0]) == MsgType::JoinFailed ? RoomEvent::Kind::JoinFailed
                                                                               : RoomEvent::Kind::CreateFailed;
            event.code = r.I32();
            event.text = std::string(r.Str(mLimits.maxStringBytes));
            break;
        case MsgType::LeftRoom: event.kind = RoomEvent::Kind::LeftRoom; break;
        case MsgType::Moved:
        case MsgType::MovedTo: {
            // Moved gives only a port on the current host; MovedTo puts an address in front of it.
            uint32_t host = mServerAddress;
            if (static_cast<MsgType>(data[0]) == MsgType::MovedTo) {
                // An IPv4 address only: a server's word never makes this device look a name up.
                const std::string text(r.Str(cName));
                ENetAddress address{};
                if (!r.Ok() || enet_address_set_host_ip(&address, text.c_str()) != 0 || address.host == 0) return false;
                host = address.host;
            }
            const uint16_t port = r.U16();
            // Checked here because returns below bypass the test after the switch.
            if (!r.Ok() || !r.AtEnd()) return false;
            if (State() != ClientState::Joining || mRoomRequest.empty()) return true;  // stale
            if (MoveTo(host, port)) return true;
            // Bounced between workers: a broken server; the request fails here.
            Log::Warning("NETWORK: the room server kept moving the room request");
            const bool create = static_cast<MsgType>(mRoomRequest[protocol::cFrameHeaderBytes]) == MsgType::CreateRoom;
            mRoomRequest.clear();
            event.kind = create ? RoomEvent::Kind::CreateFailed : RoomEvent::Kind::JoinFailed;
            event.code = static_cast<int>(RoomError::NotReady);
            event.text = "The room server kept moving the request";
            break;
        }
        case MsgType::PlayerJoined:
            event.kind = RoomEvent::Kind::PlayerJoined;
            event.player.actorNumber = r.I32();
            event.player.nickName = std::string(r.Str(cName));
            break;
        case MsgType::PlayerLeft:
            event.kind = RoomEvent::Kind::PlayerLeft;
            event.player.actorNumber = r.I32();
            break;
        case MsgType::MasterChanged:
            event.kind = RoomEvent::Kind::MasterChanged;
            event.actor = r.I32();
            break;
        case MsgType::Instantiated:
            event.kind = RoomEvent::Kind::Instantiated;
            event.object.viewId = r.I32();
            event.object.ownerActor = r.I32();
            event.object.prefabName = std::string(r.Str(cName));
            event.object.position = r.Vec3();
            event.object.rotation = r.Quat();
            break;
        case MsgType::RpcRelay: {
            event.kind = RoomEvent::Kind::Rpc;
            RpcDelivery delivery;
            if (!protocol::DeliveryFromWire(r.U8(), delivery)) return false;
            event.call.senderActor = r.I32();
            event.call.viewId = r.I32();
            event.call.method = std::string(r.Str(cName));
            uint8_t count = r.U8();
            // Tested before the resize, so the sender's count cannot allocate more than the limit.
            if (count > mLimits.maxParams) return false;
            event.call.params.resize(count);
            for (RpcValue& value : event.call.params)
                if (!r.Value(mLimits, value)) break;
            if (r.NonFinite()) {
                WarnNonFinite(event.call.senderActor, event.call.method);
                // True although the call is not applied: it is warned about, but not counted in
                // mMalformedDropped.
                return true;
            }
            break;
        }
        default: return false;
    }
    if (!r.Ok() || !r.AtEnd()) return false;
    Apply(event);
    return true;
}

}  // namespace platform::net

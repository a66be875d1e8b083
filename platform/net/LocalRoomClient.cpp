/*
 * Connects one client to a LocalHub by direct calls in one direction and an inbox in the other. A
 * request checks the state, moves to a transitional state and calls the hub, which answers through
 * Post. Service counts frames and hands due events to Apply. The hub pointer turns null when the
 * hub is destroyed first, so each use tests it.
 */
#include "platform/net/LocalRoomClient.h"

#include "platform/net/LocalHub.h"

namespace platform::net {

LocalRoomClient::LocalRoomClient(LocalHub& hub, std::string nickName) : mHub(&hub), mNickName(std::move(nickName)) {
    mLimits = hub.Settings().limits;
    // Comes last because Attach reads the nickname.
    hub.Attach(*this);
}

LocalRoomClient::~LocalRoomClient() {
    if (mHub) mHub->Detach(*this);
}

// True means the attempt has begun; the outcome comes as an event. Without a hub the client posts
// the failure itself, so the caller still gets an answer.
bool LocalRoomClient::Connect(std::string_view fixedRegion) {
    if (State() != ClientState::Disconnected) return false;
    SetState(ClientState::Connecting);
    if (mHub) {
        mHub->Connect(*this, std::string(fixedRegion));
    } else {
        RoomEvent event;
        event.kind = RoomEvent::Kind::Disconnected;
        event.cause = DisconnectCause::ConnectFailed;
        Post(std::move(event));
    }
    return true;
}

void LocalRoomClient::Disconnect() {
    if (State() == ClientState::Disconnected || State() == ClientState::Disconnecting) return;
    // What was received but not yet dispatched belongs to the connection being dropped.
    mInbox.clear();
    // The inbox has to be emptied before the hub is called, or the closing Disconnected event
    // posted there would be lost too.
    SetState(ClientState::Disconnecting);
    if (mHub) {
        mHub->Disconnect(*this, DisconnectCause::ClientDisconnect);
    } else {
        RoomEvent event;
        event.kind = RoomEvent::Kind::Disconnected;
        event.cause = DisconnectCause::ClientDisconnect;
        Post(std::move(event));
    }
}

// True only means the request reached the hub, which may still refuse it with a CreateFailed
// event.
bool LocalRoomClient::CreateRoom(std::string_view name, int maxPlayers) {
    if (State() != ClientState::ConnectedToMaster || !mHub) return false;
    SetState(ClientState::Joining);
    mHub->CreateRoom(*this, std::string(name), maxPlayers);
    return true;
}

bool LocalRoomClient::JoinRoom(std::string_view name) {
    if (State() != ClientState::ConnectedToMaster || !mHub) return false;
    SetState(ClientState::Joining);
    mHub->JoinRoom(*this, std::string(name));
    return true;
}

bool LocalRoomClient::LeaveRoom() {
    if (State() != ClientState::InRoom || !mHub) return false;
    SetState(ClientState::Leaving);
    mHub->LeaveRoom(*this);
    return true;
}

void LocalRoomClient::Service() {
    ++mFrame;
    // Only the front is tested, so order holds even if the latency was lowered in between: a newer
    // event waits behind an older one.
    while (!mInbox.empty() && mInbox.front().dueFrame <= mFrame) {
        // Taken out before Apply, so a Disconnect or Post made during handling can change the
        // inbox freely.
        RoomEvent event = std::move(mInbox.front().event);
        mInbox.pop_front();
        Apply(event);
    }
}

void LocalRoomClient::SendInstantiate(const NetObjectInfo& object) {
    if (mHub) mHub->Instantiate(*this, object);
}

void LocalRoomClient::SendRpc(int viewId, std::string_view method, RpcTarget, const RpcParams& params, RpcDelivery) {
    if (mHub) mHub->Relay(*this, viewId, method, params);
}

// At frame 5 with a latency of 2, the event is due at 5 + 1 + 2 = 8, the third Service call from
// now. With no latency it still waits for the next call.
void LocalRoomClient::Post(RoomEvent event) {
    uint64_t latency = mHub ? static_cast<uint64_t>(mHub->LatencyFrames()) : 0;
    mInbox.push_back({mFrame + 1 + latency, std::move(event)});
}

}  // namespace platform::net

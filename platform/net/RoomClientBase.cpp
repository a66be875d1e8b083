/*
 * Keeps a device's picture of its room in step with the service, whatever the transport. Events
 * enter through Apply(), which drops those that do not fit mState, updates the room and object
 * tables and then runs the callback, so user code sees the new state. Requests go the other way:
 * Instantiate() and Rpc() check state, arguments and ownership before they call a transport hook.
 * Both share mOwnViews, which Instantiate() fills, Rpc() requires and ClearRoom() empties.
 */
#include "platform/net/RoomClientBase.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"

namespace platform::net {

namespace {
// A copy, so a callback may replace itself (or all callbacks) while it runs.
template <class F, class... Args>
void Call(const F& callback, Args&&... args) {
    if (!callback) return;
    F copy = callback;
    copy(std::forward<Args>(args)...);
}
}  // namespace

// Joining and Leaving count as connected: Apply() moves on from them to InRoom or
// ConnectedToMaster without a new Connected event.
bool RoomClientBase::IsConnected() const {
    return mState == ClientState::ConnectedToMaster || mState == ClientState::Joining ||
           mState == ClientState::InRoom || mState == ClientState::Leaving;
}

int RoomClientBase::Instantiate(std::string_view prefabName, const glm::vec3& position,
                                const glm::quat& rotation) {
    if (!InRoom()) {
        Log::Warning("NETWORK: cannot instantiate " + std::string(prefabName) + ": not in a room");
        return 0;
    }
    if (prefabName.empty() || prefabName.size() > mLimits.maxNameBytes) {
        Log::Warning("NETWORK: cannot instantiate: prefab name length out of range");
        return 0;
    }
    // RoomServer drops an instantiate with a non-finite pose unanswered and would then count calls
    // on that view as malformed, so the pose is stopped here.
    if (!IsFinite(position) || !IsFinite(glm::vec3(rotation.x, rotation.y, rotation.z)) ||
        !std::isfinite(rotation.w)) {
        Log::Warning("NETWORK: cannot instantiate " + std::string(prefabName) + ": pose is not finite");
        return 0;
    }
    // An index past the range would spill into the next actor's ids. If the range were 1000, actor
    // 2 would own 2001 to 2999.
    if (mNextViewIndex >= cViewIdsPerActor) {
        Log::Warning("NETWORK: cannot instantiate " + std::string(prefabName) + ": no view ids left");
        return 0;
    }
    NetObjectInfo object;
    // Dividing the id by the range gives back the owner, which RoomServer checks. Remainder 0 is
    // not handed out, since the index starts at 1.
    object.viewId = mLocalActor * cViewIdsPerActor + mNextViewIndex++;
    object.ownerActor = mLocalActor;
    object.prefabName = std::string(prefabName);
    object.position = position;
    object.rotation = rotation;
    mOwnViews.insert(object.viewId);
    SendInstantiate(object);
    return object.viewId;
}

// Replaces any earlier handler for the id. Registrations outlive the room, because ClearRoom()
// leaves mViews alone; a handler left in place also gets calls for an equal id in a later room.
void RoomClientBase::RegisterView(int viewId, RpcHandler handler) {
    mViews[viewId] = std::move(handler);
    mWarnedViews.erase(viewId);
}

void RoomClientBase::UnregisterView(int viewId) { mViews.erase(viewId); }

bool RoomClientBase::Rpc(int viewId, std::string_view method, RpcTarget target, const RpcParams& params,
                         RpcDelivery delivery) {
    if (!InRoom()) {
        Log::Warning("NETWORK: cannot send " + std::string(method) + ": not in a room");
        return false;
    }
    // RoomServer counts a call on a view its sender did not instantiate as malformed, and too many
    // of those end the connection.
    if (!mOwnViews.contains(viewId)) {
        Log::Warning("NETWORK: cannot send " + std::string(method) + ": view " + std::to_string(viewId) +
                     " is not the local player's");
        return false;
    }
    bool nonFinite = false;
    std::string error = CheckRpc(mLimits, method, params, &nonFinite);
    if (!error.empty()) {
        if (nonFinite) {
            WarnNonFinite(mLocalActor, method);
        } else {
            Log::Warning("NETWORK: cannot send " + std::string(method) + ": " + error);
        }
        return false;
    }
    SendRpc(viewId, method, target, params, delivery);
    // RoomServer relays a call to the others but not back to its sender, so All needs this local
    // delivery. Going through Apply() gives it the same lookup and missing-receiver warning as a
    // received call.
    if (target == RpcTarget::All) {
        RoomEvent local;
        local.kind = RoomEvent::Kind::Rpc;
        local.call.senderActor = mLocalActor;
        local.call.viewId = viewId;
        local.call.method = std::string(method);
        local.call.params = params;
        Apply(local);
    }
    return true;
}

void RoomClientBase::WarnNonFinite(int senderActor, std::string_view method) {
    // The set is cleared on each join, because actor numbers start again in another room.
    if (!mWarnedSenders.insert(senderActor).second) return;
    Log::Warning("NETWORK: dropped call " + std::string(method) + " from player " + std::to_string(senderActor) +
                 ": a vector is not finite");
}

// Empties the tables before the first destroyed callback, so a callback finds no room. The ids are
// collected beforehand and sorted, since a hash map has no fixed order: 3001, 1002, 2001 are
// reported as 1002, 2001, 3001.
void RoomClientBase::ClearRoom() {
    std::vector<int> copies;
    copies.reserve(mRemoteObjects.size());
    for (auto& [viewId, object] : mRemoteObjects) copies.push_back(viewId);
    std::sort(copies.begin(), copies.end());
    mRemoteObjects.clear();
    mOwnViews.clear();
    mRoom = RoomInfo{};
    mLocalActor = 0;
    for (int viewId : copies) Call(mCallbacks.onObjectDestroyed, viewId);
}

// Collects the ids first, because erasing inside the loop would invalidate its iterator, and
// erases every copy before reporting one.
void RoomClientBase::RemovePlayer(int actor) {
    std::vector<int> copies;
    for (auto& [viewId, object] : mRemoteObjects)
        if (object.ownerActor == actor) copies.push_back(viewId);
    std::sort(copies.begin(), copies.end());
    for (int viewId : copies) mRemoteObjects.erase(viewId);
    for (int viewId : copies) Call(mCallbacks.onObjectDestroyed, viewId);
}

// Connection events each test the state they fit; the rest need InRoom. The event's room is moved
// out, so an event must not be applied twice.
void RoomClientBase::Apply(RoomEvent& event) {
    using Kind = RoomEvent::Kind;
    switch (event.kind) {
        case Kind::Connected:
            if (mState != ClientState::Connecting) return;
            mState = ClientState::ConnectedToMaster;
            mRegion = event.text;
            Call(mCallbacks.onConnected);
            return;
        case Kind::JoinedRoom:
            if (mState != ClientState::Joining) return;
            mState = ClientState::InRoom;
            mRoom = std::move(event.room);
            mLocalActor = event.actor;
            // Each join brings an actor number with an unused id range, so the index can start
            // over.
            mNextViewIndex = 1;
            mWarnedSenders.clear();
            Call(mCallbacks.onJoinedRoom);
            return;
        case Kind::JoinFailed:
        case Kind::CreateFailed:
            if (mState != ClientState::Joining) return;
            mState = ClientState::ConnectedToMaster;
            Call(event.kind == Kind::JoinFailed ? mCallbacks.onJoinRoomFailed : mCallbacks.onCreateRoomFailed,
                 event.code, event.text);
            return;
        case Kind::LeftRoom:
            if (mState != ClientState::Leaving) return;
            mState = ClientState::ConnectedToMaster;
            ClearRoom();
            Call(mCallbacks.onLeftRoom);
            return;
        case Kind::Disconnected:
            if (mState == ClientState::Disconnected) return;
            mState = ClientState::Disconnected;
            mRegion.clear();
            ClearRoom();
            Call(mCallbacks.onDisconnected, event.cause);
            return;
        default:
            break;
    }

    // Everything below happens inside a room.
    if (mState != ClientState::InRoom) return;
    switch (event.kind) {
        case Kind::PlayerJoined: {
            auto& players = mRoom.players;
            // PlayerLeft erases one entry per actor, so a duplicate here would stay in the list
            // after its player had gone.
            if (std::any_of(players.begin(), players.end(),
                            [&](const Player& p) { return p.actorNumber == event.player.actorNumber; }))
                return;
            players.push_back(event.player);
            Call(mCallbacks.onPlayerJoined, event.player);
            return;
        }
        case Kind::PlayerLeft: {
            auto& players = mRoom.players;
            auto it = std::find_if(players.begin(), players.end(),
                                   [&](const Player& p) { return p.actorNumber == event.player.actorNumber; });
            if (it == players.end() || it->actorNumber == mLocalActor) return;
            // RoomServer sends a departure without a name, so the name comes from this entry,
            // copied before the erase destroys it. Destroyed callbacks run before onPlayerLeft.
            Player gone = *it;
            players.erase(it);
            RemovePlayer(gone.actorNumber);
            Call(mCallbacks.onPlayerLeft, gone);
            return;
        }
        case Kind::MasterChanged: {
            auto& players = mRoom.players;
            auto it = std::find_if(players.begin(), players.end(),
                                   [&](const Player& p) { return p.actorNumber == event.actor; });
            if (it == players.end() || mRoom.masterActor == event.actor) return;
            mRoom.masterActor = event.actor;
            Player master = *it;
            Call(mCallbacks.onMasterClientSwitched, master);
            return;
        }
        case Kind::Instantiated: {
            const NetObjectInfo& object = event.object;
            if (object.ownerActor == mLocalActor || mRemoteObjects.contains(object.viewId)) return;
            mRemoteObjects[object.viewId] = object;
            Call(mCallbacks.onObjectInstantiated, object);
            return;
        }
        case Kind::Rpc: {
            auto it = mViews.find(event.call.viewId);
            if (it == mViews.end() || !it->second) {
                if (mWarnedViews.insert(event.call.viewId).second)
                    Log::Warning("NETWORK: received " + event.call.method + " for view " +
                                 std::to_string(event.call.viewId) + ", which has no receiver");
                return;
            }
            // A copy, so the handler may replace or unregister its own view while it runs.
            RpcHandler handler = it->second;
            handler(event.call);
            return;
        }
        default:
            return;
    }
}

}  // namespace platform::net

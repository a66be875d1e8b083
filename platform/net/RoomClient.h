// The room service, as a device sees it.
//
// A client connects to one region of the service (a fixed one, or the service's best region),
// creates or joins a room by name, instantiates networked objects for its player and sends
// named remote calls on them, with ordered typed parameters, to the other players or to all.
//
// Everything the service reports (connected, joined, join failed, disconnected with a cause,
// players arriving and leaving, the master client changing, other players' objects, received
// calls) is delivered from Service(), the device's once-per-frame network dispatch, on the
// calling thread, in the order each sender issued it. Requests return at once: true means the
// request was sent, and its outcome arrives later through a callback. The exception is a call
// to All: the sender's own receiver runs synchronously inside Rpc(), before it returns.
//
// Remote calls are addressed to a networked object's view id. Each device registers a handler
// per view id it wants to receive on (its own objects and the copies of others'); a call for a
// view without a handler is dropped with one warning per view.
//
// Implementations: LocalRoomClient (in-process, over a LocalHub) and EnetRoomClient (UDP, over
// the `cabin rooms` server). Neither is thread-safe; use a client from one thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/net/DisconnectCause.h"
#include "platform/net/RoomTypes.h"
#include "platform/net/RpcValue.h"

namespace platform::net {

// Single replaceable callbacks; any may be empty.
struct RoomCallbacks {
    std::function<void()> onConnected;
    std::function<void()> onJoinedRoom;  // after a join, and after a successful create
    std::function<void(int code, const std::string& message)> onJoinRoomFailed;
    std::function<void(int code, const std::string& message)> onCreateRoomFailed;
    std::function<void()> onLeftRoom;
    std::function<void(DisconnectCause cause)> onDisconnected;
    std::function<void(const Player& player)> onPlayerJoined;
    std::function<void(const Player& player)> onPlayerLeft;
    std::function<void(const Player& newMaster)> onMasterClientSwitched;
    std::function<void(const NetObjectInfo& object)> onObjectInstantiated;  // another player's
    std::function<void(int viewId)> onObjectDestroyed;  // a copy went with its player or room
};

using RpcHandler = std::function<void(const RpcCall& call)>;

class IRoomClient {
public:
    virtual ~IRoomClient() = default;

    // --- Connection
    // Connects to fixedRegion, or to the service's best region when it is empty. False when the
    // client is not disconnected. onConnected or onDisconnected follows.
    virtual bool Connect(std::string_view fixedRegion) = 0;
    // Leaves any room and disconnects; onDisconnected(ClientDisconnect) follows from Service().
    virtual void Disconnect() = 0;
    virtual ClientState State() const = 0;
    virtual bool IsConnected() const = 0;  // connected to a region, in a room or not
    // The region connected to; empty while not connected.
    virtual const std::string& ConnectedRegion() const = 0;

    // --- Rooms
    // Creates a room and joins it as its master client. A name taken in the region fails with
    // RoomAlreadyExists through onCreateRoomFailed.
    virtual bool CreateRoom(std::string_view name, int maxPlayers) = 0;
    // Joins an existing room; a missing or full room fails through onJoinRoomFailed.
    virtual bool JoinRoom(std::string_view name) = 0;
    virtual bool LeaveRoom() = 0;
    virtual bool InRoom() const = 0;
    virtual const RoomInfo& CurrentRoom() const = 0;  // empty while not in a room
    virtual int LocalActorNumber() const = 0;         // 0 while not in a room
    virtual bool IsMasterClient() const = 0;

    // --- Networked objects and remote calls
    // Makes a networked object for the local player; every other device gets
    // onObjectInstantiated. Returns its view id, or 0 when not in a room.
    virtual int Instantiate(std::string_view prefabName, const glm::vec3& position,
                            const glm::quat& rotation) = 0;
    virtual void RegisterView(int viewId, RpcHandler handler) = 0;
    virtual void UnregisterView(int viewId) = 0;
    // Sends a call on one of the local player's objects. False (with a warning) when not in a
    // room, the view is not ours, or the parameters break the wire limits.
    virtual bool Rpc(int viewId, std::string_view method, RpcTarget target, const RpcParams& params,
                     RpcDelivery delivery = RpcDelivery::Reliable) = 0;

    // --- Pump: sends what is queued, receives, and delivers callbacks and calls.
    virtual void Service() = 0;

    void SetCallbacks(RoomCallbacks callbacks) { mCallbacks = std::move(callbacks); }
    RoomCallbacks& Callbacks() { return mCallbacks; }

protected:
    RoomCallbacks mCallbacks;
};

}  // namespace platform::net

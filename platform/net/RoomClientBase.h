// The part of a room client that does not depend on the transport: the state machine, the
// room as this device knows it, the registered views and the copies of others' objects.
// A transport posts RoomEvents into Apply() from its Service() and sends what the base asks.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/net/RoomClient.h"
#include "platform/net/RoomEvent.h"
#include "platform/net/WireLimits.h"

namespace platform::net {

class RoomClientBase : public IRoomClient {
public:
    ClientState State() const override { return mState; }
    bool IsConnected() const override;
    const std::string& ConnectedRegion() const override { return mRegion; }
    bool InRoom() const override { return mState == ClientState::InRoom; }
    const RoomInfo& CurrentRoom() const override { return mRoom; }
    int LocalActorNumber() const override { return InRoom() ? mLocalActor : 0; }
    bool IsMasterClient() const override { return InRoom() && mRoom.masterActor == mLocalActor; }

    int Instantiate(std::string_view prefabName, const glm::vec3& position, const glm::quat& rotation) override;
    void RegisterView(int viewId, RpcHandler handler) override;
    void UnregisterView(int viewId) override;
    bool Rpc(int viewId, std::string_view method, RpcTarget target, const RpcParams& params,
             RpcDelivery delivery = RpcDelivery::Reliable) override;

    const WireLimits& Limits() const { return mLimits; }
    void SetLimits(const WireLimits& limits) { mLimits = limits; }

protected:
    // Transport hooks, called only in a valid state with checked arguments.
    virtual void SendInstantiate(const NetObjectInfo& object) = 0;
    virtual void SendRpc(int viewId, std::string_view method, RpcTarget target, const RpcParams& params,
                         RpcDelivery delivery) = 0;

    // Applies one service event; events that do not fit the current state are ignored.
    void Apply(RoomEvent& event);
    void SetState(ClientState state) { mState = state; }
    // Drops the room and the copies of remote objects (their destroyed callbacks run).
    void ClearRoom();
    // Logs a rejected vector once per sending actor.
    void WarnNonFinite(int senderActor, std::string_view method);

    WireLimits mLimits;

private:
    void RemovePlayer(int actor);

    ClientState mState = ClientState::Disconnected;
    std::string mRegion;
    RoomInfo mRoom;
    int mLocalActor = 0;
    int mNextViewIndex = 1;
    std::unordered_map<int, RpcHandler> mViews;
    std::unordered_map<int, NetObjectInfo> mRemoteObjects;
    std::unordered_set<int> mOwnViews;
    std::unordered_set<int> mWarnedViews;
    std::unordered_set<int> mWarnedSenders;
};

}  // namespace platform::net

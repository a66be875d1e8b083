// NetworkedObject: one per player in the room, on every device. The local player's copy sends
// the remote calls (Sync...); every copy receives them (SendSync...) and hands them to the
// device's singletons, so it makes no difference which copy receives.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "common/GameState.h"
#include "net/ActorNetworkedData.h"
#include "platform/core/Component.h"
#include "platform/net/RpcValue.h"

namespace platform::net {
class IRoomClient;
}

class NetworkedObject : public platform::Behaviour {
public:
    // Ties this object to its view in the room. `mine`: made by the local player.
    void Bind(platform::net::IRoomClient* client, int viewId, int ownerActor, bool mine);
    int ViewId() const { return mViewId; }
    int OwnerActor() const { return mOwnerActor; }
    bool IsMine() const { return mMine; }

    void Start() override;
    void OnDestroy() override;

    // Sending, from the local player's copy.
    void SyncGameState(GameState gameState);
    void SyncTrigger(const std::string& triggerId, bool playForDirector);
    void SyncEndTrigger(const std::string& triggerName);
    void SyncActorData(const platform::Vec3& position, const platform::Vec3& rotation, ActorNetworkedData::BodyPart part);
    void SyncItemData(const std::string& itemName, const platform::Vec3& position, const platform::Vec3& rotation);
    void SyncKeyPositions(const std::vector<platform::Vec3>& positions);
    void SyncKeyState(int index, ActorNetworkedData::KeyState keyState);
    void SyncGameEndState(ActorNetworkedData::GameEndState gameEndState);
    void SyncDoorKnock();
    void SyncDoorState(const std::string& doorId, bool openState, bool reverseOpen);
    void SyncActorLoaded(bool state);
    void SyncAnimState(const std::string& groupId, const std::string& animTrigger);

    // Receiving.
    void SendSyncGameState(GameState gameState);
    void SendSyncTriggerId(const std::string& triggerId);
    void SendSyncEndTriggerId(const std::string& triggerName);
    void SendSyncActorData(const platform::Vec3& position, const platform::Vec3& rotation, ActorNetworkedData::BodyPart part);
    void SendSyncItemData(const std::string& itemName, const platform::Vec3& position, const platform::Vec3& rotation);
    void SendSyncKeyPositions(const std::vector<platform::Vec3>& positions);
    void SendSyncKeyState(int index, ActorNetworkedData::KeyState keyState);
    void SendSyncGameEndState(ActorNetworkedData::GameEndState gameEndState);
    void SendSyncDoorKnock();
    void SendSyncDoorOpen(const std::string& doorId, bool openState, bool reverseOpen);
    void SendSyncActorLoadState(bool state);
    void SendSyncAnimState(const std::string& groupId, const std::string& animTrigger);

    // Decodes one received call and runs its receiver; a call of the wrong shape is dropped
    // with one warning per sender.
    void Receive(const platform::net::RpcCall& call);

private:
    void Send(const char* method, platform::net::RpcTarget target, platform::net::RpcParams params);

    platform::net::IRoomClient* mClient = nullptr;
    int mViewId = 0;
    int mOwnerActor = 0;
    bool mMine = false;
    std::set<int> mWarnedSenders;
};

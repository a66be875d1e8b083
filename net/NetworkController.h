// NetworkController: the device's one door to the room service. It connects to a region,
// creates a room under a name that encodes the region (VR device) or joins one by that name
// (Director), makes the local player's networked object once in a room, and turns the
// service's callbacks into the game's callbacks and disconnect reasons.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/FieldChecks.h"
#include "platform/core/Event.h"
#include "platform/core/Resources.h"

namespace platform::net {
class IRoomClient;
struct NetObjectInfo;
enum class DisconnectCause;
}  // namespace platform::net

class NetworkedObject;
class QuickStartLobbyController;

class NetworkController : public platform::Behaviour {
public:
    enum class StartState { Normal = 0, FirstLoad = 1, Disconnected = 2 };
    enum class DisconnectReason { None = 0, PlayerDisconnected = 1, PlayerCouldNotConnect = 2, OtherPlayerLeftRoom = 3 };

    static constexpr int cRegionCount = 12;
    // After this many refused creates (the name was taken), the failure goes to the handler.
    static constexpr int cMaxCreateAttempts = 5;
    // A room holds the Actor and the Director, and the service allows no more than 16.
    static constexpr int cMinRoomSize = 2;
    static constexpr int cMaxRoomSize = 16;
    // What is wrong with a list of region words, or nothing: a word for each region code, distinct
    // once upper-cased, none empty or ending in a digit (the Director strips trailing digits).
    static std::optional<std::string> CheckRoomNames(const std::vector<std::string>& words);

    std::string _RoomID;
    int _RoomSize = 2;
    bool _UseDefaultRoomId = true;
    platform::Ref<QuickStartLobbyController> _LobbyController;
    std::shared_ptr<platform::Prefab> _NetworkedPlayerObj;
    std::vector<std::string> _RoomNames;

    template <class V>
    void Fields(V& v) {
        v("_RoomID", _RoomID);
        v("_RoomSize", _RoomSize, platform::InRange(cMinRoomSize, cMaxRoomSize));
        v("_UseDefaultRoomId", _UseDefaultRoomId);
        v("_LobbyController", _LobbyController);
        v("_NetworkedPlayerObj", _NetworkedPlayerObj);
        v("_RoomNames", _RoomNames, CheckRoomNames);
    }

    void ConnectToServer(std::function<void()> onConnected, const std::string& region);
    void Disconnect();
    void CreateRoom();
    bool JoinRoom(const std::string& id, std::function<void()> onJoinedRoom, std::function<void()> onJoinRoomFailed);
    void SetOnDisconnectEvent(std::function<void(DisconnectReason)> onDisconnect);

    ::NetworkedObject* NetworkedObject() const;
    bool UseDefaultRoomId() const { return _UseDefaultRoomId; }
    StartState CurrentState() const { return mCurrentState; }
    const std::map<std::string, std::string>& Regions();
    // The room name for the connected region (word + 0..9998); empty when the region has no word.
    std::string GenerateRoomName();

    // Raised right after a create-room request, with the room's name (per device).
    static platform::Event<const std::string&>& OnCreateRoom();

    static const char* const mRegionCodes[cRegionCount];

    void OnEnable() override;
    void OnDisable() override;

private:
    platform::net::IRoomClient* Client() const;
    void HandleConnected();
    void HandleJoined();
    void HandleJoinFailed(int code, const std::string& message);
    void HandleCreateFailed(int code, const std::string& message);
    void HandleDisconnected(platform::net::DisconnectCause cause);
    void HandlePlayerLeft(const std::string& nickName);
    void HandleObjectInstantiated(const platform::net::NetObjectInfo& info);
    void HandleObjectDestroyed(int viewId);
    void ReportDisconnect(DisconnectReason reason);
    void RequestCreate(const std::string& name);
    void DropNetworkedObjects();
    ::NetworkedObject* MakeNetworkedObject(const std::string& prefabPath, int viewId, int owner, bool mine);

    StartState mCurrentState = StartState::Normal;
    platform::Ref<::NetworkedObject> mNetworkedObject;
    std::vector<platform::Ref<::NetworkedObject>> mCopies;
    std::function<void()> mOnConnectToMasterServer;
    std::function<void()> mOnJoinedRoom;
    std::function<void()> mOnJoinRoomFailed;
    std::function<void(DisconnectReason)> mOnDisconnected;
    std::map<std::string, std::string> mRegions;
    std::string mFixedRegion;
    int mCreateAttempts = 0;
    bool mConnectAfterDisconnect = false;
    bool mOwnDisconnectPending = false;  // Disconnect() was called and its callback has not come
    bool mReconnecting = false;          // ConnectToServer() followed it: that callback is not reported
};

CABIN_ENUM_NAMES(NetworkController::DisconnectReason, {NetworkController::DisconnectReason::None, "None"},
                 {NetworkController::DisconnectReason::PlayerDisconnected, "PlayerDisconnected"},
                 {NetworkController::DisconnectReason::PlayerCouldNotConnect, "PlayerCouldNotConnect"},
                 {NetworkController::DisconnectReason::OtherPlayerLeftRoom, "OtherPlayerLeftRoom"});

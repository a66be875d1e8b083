// LocalRoomClient: a device's client of a LocalHub.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/net/RoomClientBase.h"

namespace platform::net {

class LocalHub;

class LocalRoomClient : public RoomClientBase {
public:
    explicit LocalRoomClient(LocalHub& hub, std::string nickName = {});
    ~LocalRoomClient() override;  // leaves the hub; the room's other players see it leave
    LocalRoomClient(const LocalRoomClient&) = delete;
    LocalRoomClient& operator=(const LocalRoomClient&) = delete;

    bool Connect(std::string_view fixedRegion) override;
    void Disconnect() override;
    bool CreateRoom(std::string_view name, int maxPlayers) override;
    bool JoinRoom(std::string_view name) override;
    bool LeaveRoom() override;
    void Service() override;

    const std::string& NickName() const { return mNickName; }
    size_t PendingEvents() const { return mInbox.size(); }

protected:
    void SendInstantiate(const NetObjectInfo& object) override;
    // The hub loses nothing: a Latest call is delivered like a reliable one.
    void SendRpc(int viewId, std::string_view method, RpcTarget target, const RpcParams& params,
                 RpcDelivery delivery) override;

private:
    friend class LocalHub;
    struct Pending {
        uint64_t dueFrame;
        RoomEvent event;
    };
    void Post(RoomEvent event);  // from the hub

    LocalHub* mHub;
    std::string mNickName;
    uint64_t mFrame = 0;
    std::deque<Pending> mInbox;
};

}  // namespace platform::net

// LocalHub: the room service inside the process, the embedded default. Any number of
// LocalRoomClients (one per runtime) connect to it; requests take effect in the hub at once and
// their outcomes reach each client through its inbox, delivered by the client's Service().
//
// Fault injection for tests: latency in frames (each event waits that many extra Service()
// calls of its receiver), refused connections, dropped connections and forced time-outs.
// The hub must be used from one thread, like its clients.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/net/DisconnectCause.h"
#include "platform/net/RoomTypes.h"
#include "platform/net/RpcValue.h"
#include "platform/net/WireLimits.h"

namespace platform::net {

class LocalRoomClient;

struct LocalHubSettings {
    std::vector<std::string> regions = DefaultRegions();
    std::string bestRegion = "eu";  // used when a client connects without a fixed region
    int maxRoomSize = 16;           // the largest player limit a room may ask for
    WireLimits limits;
};

class LocalHub {
public:
    explicit LocalHub(LocalHubSettings settings = {});
    ~LocalHub();  // connected clients get onDisconnected(ServerDisconnect)
    LocalHub(const LocalHub&) = delete;
    LocalHub& operator=(const LocalHub&) = delete;

    const LocalHubSettings& Settings() const { return mSettings; }
    void SetBestRegion(std::string region) { mSettings.bestRegion = std::move(region); }

    // --- Fault injection
    void SetLatencyFrames(int frames) { mLatencyFrames = frames < 0 ? 0 : frames; }
    int LatencyFrames() const { return mLatencyFrames; }
    // While set, every Connect() ends in onDisconnected(ConnectFailed).
    void SetRefuseConnections(bool refuse) { mRefuseConnections = refuse; }
    // While set, every create is refused as busy, as servers do while their directory is away.
    void SetRefuseCreates(bool refuse) { mRefuseCreates = refuse; }
    // The service closes the client's connection: it gets ServerDisconnect.
    void DropConnection(LocalRoomClient& client);
    // A time-out: ServerTimeout (the service stopped hearing the client) or ClientTimeout (the
    // client stopped hearing the service). Either way the room's other players see it leave.
    void ForceTimeout(LocalRoomClient& client, DisconnectCause cause);

    // --- Inspection
    bool HasRoom(const std::string& region, const std::string& name) const;
    size_t RoomCount() const { return mRooms.size(); }

private:
    friend class LocalRoomClient;

    struct Member {
        LocalRoomClient* client;
        Player player;
    };
    struct Room {
        std::string name;
        int maxPlayers = 0;
        int masterActor = 0;
        int nextActor = 1;
        std::vector<Member> members;
        std::vector<NetObjectInfo> objects;
    };
    using RoomKey = std::pair<std::string, std::string>;  // region, name
    struct Session {
        bool connected = false;
        std::string region;
        bool inRoom = false;
        RoomKey room;
        int actor = 0;
        std::string nickName;
    };

    // Requests from clients.
    void Attach(LocalRoomClient& client);
    void Detach(LocalRoomClient& client);
    void Connect(LocalRoomClient& client, const std::string& fixedRegion);
    void Disconnect(LocalRoomClient& client, DisconnectCause cause);
    void CreateRoom(LocalRoomClient& client, const std::string& name, int maxPlayers);
    void JoinRoom(LocalRoomClient& client, const std::string& name);
    void LeaveRoom(LocalRoomClient& client);
    void Instantiate(LocalRoomClient& client, const NetObjectInfo& object);
    void Relay(LocalRoomClient& client, int viewId, std::string_view method, const RpcParams& params);

    void RemoveFromRoom(LocalRoomClient& client);
    void Refuse(LocalRoomClient& client, bool create, RoomError code, std::string message);
    Room* FindRoom(const Session& session);

    LocalHubSettings mSettings;
    int mLatencyFrames = 0;
    bool mRefuseConnections = false;
    bool mRefuseCreates = false;
    std::map<RoomKey, Room> mRooms;
    std::unordered_map<LocalRoomClient*, Session> mSessions;
};

}  // namespace platform::net

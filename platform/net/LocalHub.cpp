/*
 * Keeps the rooms and client sessions of an in-process room service and turns requests into events
 * posted to the clients concerned. Two maps hold the state: a session for each attached client,
 * and rooms keyed by region and name. A session refers to its room by key, so FindRoom looks it up
 * anew each time. A client is attached, connects to a region and then creates or joins a room
 * before Instantiate or Relay has any effect. Leaving, disconnecting and detaching all go through
 * RemoveFromRoom, which deletes a room with its last member.
 */
#include "platform/net/LocalHub.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/net/LocalRoomClient.h"

namespace platform::net {

namespace {
RoomEvent Make(RoomEvent::Kind kind) {
    RoomEvent event;
    event.kind = kind;
    return event;
}
}  // namespace

LocalHub::LocalHub(LocalHubSettings settings) : mSettings(std::move(settings)) {}

LocalHub::~LocalHub() {
    // Clients still in the map outlive the hub, so their back pointer is cleared whether or not
    // they were connected. A client destroyed earlier must have been detached, or this loop would
    // touch a dead pointer.
    for (auto& [client, session] : mSessions) {
        if (session.connected) {
            RoomEvent event = Make(RoomEvent::Kind::Disconnected);
            event.cause = DisconnectCause::ServerDisconnect;
            client->Post(std::move(event));
        }
        client->mHub = nullptr;
    }
}

// Creates the session in its unconnected state. The nickname is copied here, and this copy is the
// one that rooms hand to other players.
void LocalHub::Attach(LocalRoomClient& client) { mSessions[&client].nickName = client.NickName(); }

void LocalHub::Detach(LocalRoomClient& client) {
    // Must come before the erase: the room is found through the session.
    RemoveFromRoom(client);
    mSessions.erase(&client);
}

void LocalHub::Connect(LocalRoomClient& client, const std::string& fixedRegion) {
    Session& session = mSessions[&client];
    // A repeated connect changes nothing and posts no second Connected event, even if it names
    // another region.
    if (session.connected) return;
    if (mRefuseConnections) {
        RoomEvent event = Make(RoomEvent::Kind::Disconnected);
        event.cause = DisconnectCause::ConnectFailed;
        client.Post(std::move(event));
        return;
    }
    // The fallback is checked against the list like a named region, so a best region that is not
    // in the list also ends in InvalidRegion. With the default settings an empty argument gives
    // "eu".
    std::string region = fixedRegion.empty() ? mSettings.bestRegion : fixedRegion;
    if (std::find(mSettings.regions.begin(), mSettings.regions.end(), region) == mSettings.regions.end()) {
        RoomEvent event = Make(RoomEvent::Kind::Disconnected);
        event.cause = DisconnectCause::InvalidRegion;
        client.Post(std::move(event));
        return;
    }
    session.connected = true;
    session.region = region;
    RoomEvent event = Make(RoomEvent::Kind::Connected);
    event.text = region;
    client.Post(std::move(event));
}

void LocalHub::Disconnect(LocalRoomClient& client, DisconnectCause cause) {
    Session& session = mSessions[&client];
    // Tells the remaining members but posts nothing to this client, which therefore gets
    // Disconnected without a LeftRoom before it.
    RemoveFromRoom(client);
    session.connected = false;
    session.region.clear();
    RoomEvent event = Make(RoomEvent::Kind::Disconnected);
    event.cause = cause;
    client.Post(std::move(event));
}

void LocalHub::DropConnection(LocalRoomClient& client) {
    // Uses find rather than operator[], so asking about an unknown client does not create a
    // session for it. The connected check keeps a client that is already offline from getting a
    // second Disconnected.
    auto it = mSessions.find(&client);
    if (it == mSessions.end() || !it->second.connected) return;
    Disconnect(client, DisconnectCause::ServerDisconnect);
}

void LocalHub::ForceTimeout(LocalRoomClient& client, DisconnectCause cause) {
    if (cause != DisconnectCause::ServerTimeout && cause != DisconnectCause::ClientTimeout) {
        Log::Error("LocalHub: ForceTimeout takes ServerTimeout or ClientTimeout, not " +
                   std::string(DisconnectCauseName(cause)));
        return;
    }
    auto it = mSessions.find(&client);
    if (it == mSessions.end() || !it->second.connected) return;
    Disconnect(client, cause);
}

bool LocalHub::HasRoom(const std::string& region, const std::string& name) const {
    return mRooms.contains({region, name});
}

LocalHub::Room* LocalHub::FindRoom(const Session& session) {
    // The key in session.room is not cleared on leaving, so inRoom decides whether it counts.
    // Without this test a stale key could match a room that others have since made under the same
    // name.
    if (!session.inRoom) return nullptr;
    auto it = mRooms.find(session.room);
    return it == mRooms.end() ? nullptr : &it->second;
}

// Posts the failure that matches the request, with the code and text for the caller. Callers
// return right after it and have changed no session or room by then.
void LocalHub::Refuse(LocalRoomClient& client, bool create, RoomError code, std::string message) {
    RoomEvent event = Make(create ? RoomEvent::Kind::CreateFailed : RoomEvent::Kind::JoinFailed);
    event.code = static_cast<int>(code);
    event.text = std::move(message);
    client.Post(std::move(event));
}

void LocalHub::CreateRoom(LocalRoomClient& client, const std::string& name, int maxPlayers) {
    Session& session = mSessions[&client];
    if (!session.connected) return;  // its disconnect is already on the way
    if (session.inRoom) return Refuse(client, true, RoomError::NotReady, "Already in a room");
    if (mRefuseCreates) return Refuse(client, true, RoomError::ServiceBusy, "the room service is busy, try again");
    if (name.empty() || name.size() > mSettings.limits.maxNameBytes)
        return Refuse(client, true, RoomError::InvalidArguments, "Room name length out of range");
    if (!IsPrintableName(name))
        return Refuse(client, true, RoomError::InvalidArguments, "Room name holds a character that is not printable");
    // Both ends are allowed: with the default maximum of 16, limits 1 and 16 pass, while 0 and 17
    // are refused.
    if (maxPlayers < 1 || maxPlayers > mSettings.maxRoomSize)
        return Refuse(client, true, RoomError::InvalidArguments,
                      "Player limit out of range: " + std::to_string(maxPlayers));
    // The region is part of the key, so the same name can exist once in each region, and clients
    // of different regions never meet in a room.
    RoomKey key{session.region, name};
    if (mRooms.contains(key))
        return Refuse(client, true, RoomError::RoomAlreadyExists, "A room named " + name + " already exists");

    Room& room = mRooms[key];
    room.name = name;
    room.maxPlayers = maxPlayers;
    // A new room starts counting at 1, so its creator becomes actor 1 and master, and the next to
    // join gets 2.
    room.masterActor = room.nextActor++;
    room.members.push_back({&client, {room.masterActor, session.nickName}});
    session.inRoom = true;
    session.room = key;
    session.actor = room.masterActor;

    RoomEvent event = Make(RoomEvent::Kind::JoinedRoom);
    event.actor = session.actor;
    event.room = {room.name, room.maxPlayers, room.masterActor, {room.members[0].player}};
    client.Post(std::move(event));
}

void LocalHub::JoinRoom(LocalRoomClient& client, const std::string& name) {
    Session& session = mSessions[&client];
    if (!session.connected) return;
    if (session.inRoom) return Refuse(client, false, RoomError::NotReady, "Already in a room");
    if (name.empty() || name.size() > mSettings.limits.maxNameBytes)
        return Refuse(client, false, RoomError::InvalidArguments, "Room name length out of range");
    if (!IsPrintableName(name))
        return Refuse(client, false, RoomError::InvalidArguments, "Room name holds a character that is not printable");
    RoomKey key{session.region, name};
    auto it = mRooms.find(key);
    if (it == mRooms.end())
        return Refuse(client, false, RoomError::RoomDoesNotExist, "Room " + name + " does not exist");
    Room& room = it->second;
    // Checked before an actor number is taken, so a refused join uses none up. With a limit of 2,
    // the third client is refused.
    if (static_cast<int>(room.members.size()) >= room.maxPlayers)
        return Refuse(client, false, RoomError::RoomFull, "Room " + name + " is full");

    // Numbers only go up within a room: if actor 2 leaves a room of 1, 2 and 3, the next to join
    // is 4, so a number is not reused while the room lives.
    Player player{room.nextActor++, session.nickName};
    // Runs before the newcomer is added, so it gets no PlayerJoined about itself.
    for (Member& other : room.members) {
        RoomEvent joined = Make(RoomEvent::Kind::PlayerJoined);
        joined.player = player;
        other.client->Post(std::move(joined));
    }
    room.members.push_back({&client, player});
    session.inRoom = true;
    session.room = key;
    session.actor = player.actorNumber;

    RoomEvent event = Make(RoomEvent::Kind::JoinedRoom);
    event.actor = player.actorNumber;
    event.room = {room.name, room.maxPlayers, room.masterActor, {}};
    // The newcomer is in the list by now, so the snapshot includes it, in order of joining.
    for (const Member& m : room.members) event.room.players.push_back(m.player);
    client.Post(std::move(event));
    // Replays the objects made earlier, in creation order. They follow JoinedRoom so that the
    // client knows its room and players before objects arrive.
    for (const NetObjectInfo& object : room.objects) {
        RoomEvent made = Make(RoomEvent::Kind::Instantiated);
        made.object = object;
        client.Post(std::move(made));
    }
}

void LocalHub::LeaveRoom(LocalRoomClient& client) {
    Session& session = mSessions[&client];
    if (!session.connected) return;
    // RemoveFromRoom informs only the others; the leaver's own LeftRoom is posted here.
    RemoveFromRoom(client);
    client.Post(Make(RoomEvent::Kind::LeftRoom));
}

void LocalHub::RemoveFromRoom(LocalRoomClient& client) {
    auto sessionIt = mSessions.find(&client);
    if (sessionIt == mSessions.end()) return;
    Session& session = sessionIt->second;
    // Looked up before inRoom is cleared, because FindRoom returns null once it is false.
    Room* room = FindRoom(session);
    session.inRoom = false;
    if (!room) return;
    // Kept in a local because the session's number is reset next, yet it is still needed to match
    // owned objects and the master.
    int actor = session.actor;
    session.actor = 0;

    auto& members = room->members;
    auto it = std::find_if(members.begin(), members.end(), [&](const Member& m) { return m.client == &client; });
    if (it == members.end()) return;
    Player gone = it->player;
    members.erase(it);
    // Objects go with their owner, so later joiners are not sent them. The remaining clients get
    // no event per object, only PlayerLeft.
    std::erase_if(room->objects, [&](const NetObjectInfo& o) { return o.ownerActor == actor; });
    // Erasing the room destroys the members vector, so the method must return here. The key in
    // session.room is still intact for the lookup.
    if (members.empty()) {
        mRooms.erase(session.room);
        return;
    }
    for (Member& other : members) {
        RoomEvent left = Make(RoomEvent::Kind::PlayerLeft);
        left.player = gone;
        other.client->Post(std::move(left));
    }
    if (room->masterActor == actor) {
        // Members stay in order of joining, so the front is the one longest in the room. If 1
        // leaves a room of 1, 2 and 3, then 2 becomes master, and everyone hears of it after the
        // PlayerLeft.
        room->masterActor = members.front().player.actorNumber;
        for (Member& other : members) {
            RoomEvent master = Make(RoomEvent::Kind::MasterChanged);
            master.actor = room->masterActor;
            other.client->Post(std::move(master));
        }
    }
}

void LocalHub::Instantiate(LocalRoomClient& client, const NetObjectInfo& object) {
    Session& session = mSessions[&client];
    Room* room = FindRoom(session);
    if (!room) return;
    // Stored for clients that join later. Its ownerActor must be the sender's actor number, or
    // RemoveFromRoom will not find it when the sender leaves.
    room->objects.push_back(object);
    for (Member& other : room->members) {
        if (other.client == &client) continue;
        RoomEvent made = Make(RoomEvent::Kind::Instantiated);
        made.object = object;
        other.client->Post(std::move(made));
    }
}

void LocalHub::Relay(LocalRoomClient& client, int viewId, std::string_view method, const RpcParams& params) {
    Session& session = mSessions[&client];
    Room* room = FindRoom(session);
    if (!room) return;
    // Each other member gets its own copy of the call, stamped with the actor number from the
    // hub's session. Unlike objects, calls are not stored, so later joiners do not receive them.
    for (Member& other : room->members) {
        if (other.client == &client) continue;
        RoomEvent call = Make(RoomEvent::Kind::Rpc);
        call.call.senderActor = session.actor;
        call.call.viewId = viewId;
        call.call.method = std::string(method);
        call.call.params = params;
        other.client->Post(std::move(call));
    }
}

}  // namespace platform::net

// RoomServer's rooms and regions: a room's key in its region, which worker holds a name, the
// create and join (and the move to another worker's port), the objects players instantiate,
// and leaving.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/net/Protocol.h"
#include "platform/net/DirectoryThread.h"
#include "platform/net/RoomServerParts.h"
#include "platform/net/WireReader.h"

namespace platform::net {

using protocol::MsgType;
using protocol::WireDisconnect;

namespace {

// The zero byte between the two parts keeps pairs apart that would join to the same text: "eu"
// with "1a" and "eu1" with "a" would both read "eu1a". It is pushed as a character because
// appending it as a string literal would add nothing.
std::string RoomKey(const std::string& region, std::string_view name) {
    std::string key = region;
    key.push_back('\0');
    key.append(name);
    return key;
}

}  // namespace

// WorkerOf's result is an index into ports, and self is this worker's index in the same list. All
// workers need the same ports in the same order, or they would disagree on a name's holder and
// send a client back and forth. The loads are bare pointers that stay owned elsewhere.
void RoomServer::SetWorkers(std::vector<uint16_t> ports, size_t self, std::vector<const RoomServerStats*> loads) {
    mWorkerPorts = std::move(ports);
    mWorker = self;
    mWorkerLoads = std::move(loads);
}

// Hashes region, "/" and name in turn and takes the remainder by the worker count: a hash of 10
// among 4 workers gives worker 2. A count of zero gives 0 and so avoids dividing by zero.
size_t RoomServer::WorkerOf(std::string_view region, std::string_view name, size_t count) {
    // FNV-1a: the same answer in every worker and every run.
    uint64_t hash = 14695981039346656037ull;
    // Reads the bytes as unsigned: a signed char above 127 would be sign-extended before the xor
    // and change the hash from platform to platform.
    auto mix = [&](std::string_view text) {
        for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    };
    mix(region);
    mix("/");
    mix(name);
    return count == 0 ? 0 : static_cast<size_t>(hash % count);
}

// Returns false only for a message that does not parse; a refusal, a move or a wait for the
// directory counts as handled and returns true. Limits are checked first, then who holds the name
// is settled, and only a name that belongs here goes on to MakeOrJoin.
bool RoomServer::OnCreateOrJoin(Session& session, bool create, const uint8_t* data, size_t size) {
    WireReader r(data, size);
    std::string_view name = r.Str(mSettings.limits.maxNameBytes);
    // Only a create carries a player limit. Reading one for a join would run past its end and fail
    // the check below.
    int maxPlayers = create ? r.I32() : 0;
    if (!r.Ok() || !r.AtEnd()) return false;

    MsgType refusal = create ? MsgType::CreateFailed : MsgType::JoinFailed;
    const char* verb = create ? "create" : "join";
    auto refuse = [&](RoomError code, const std::string& message) { return Refuse(session, create, name, code, message); };

    // Refill the failed-attempt budget, then refuse outright while it is spent.
    const double now = mNow;
    // One token comes back per joinFailRefillSeconds, up to the budget. With a budget of 5 and a
    // refill of 10 seconds, 2 tokens become 3.5 after 15 seconds. Zero or less turns the refill
    // off and keeps the division from running.
    if (mSettings.joinFailRefillSeconds > 0.0) {
        session.joinTokens = std::min<double>(mSettings.joinFailBudget,
                                              session.joinTokens + (now - session.lastRefill) / mSettings.joinFailRefillSeconds);
    }
    // Moved on at every request, refused or not, so the same stretch of time is never credited
    // twice.
    session.lastRefill = now;
    // A whole token is needed, so 0.5 is still refused. This path does not go through Refuse and
    // takes no further token, so waiting is enough to be let in again.
    if (session.joinTokens < 1.0 || !JoinFailBudgetsLeft(session, create)) {
        ++mStats.joinsRateLimited;
        // One answer a second, so the asker learns why; the rest go unanswered, and a
        // connection that keeps on asking is dropped.
        if (!session.overBudget.Take(now, 1.0, mSettings.overBudgetRequestLimit)) {
            ++mStats.peersDroppedForAbuse;
            Kick(session, static_cast<uint32_t>(WireDisconnect::Flooding), "kept asking for rooms past its failed-join budget");
            return true;
        }
        if (now - session.lastRefusalAnswered >= 1.0) {
            session.lastRefusalAnswered = now;
            Report(session, std::string("refused ") + verb + " of room " + std::string(name) + ": Too many failed attempts");
            protocol::WriteRefused(Out(session), refusal, RoomError::TooManyAttempts, "Too many failed attempts");
        }
        return true;
    }
    if (session.room) return refuse(RoomError::NotReady, "Already in a room");
    if (name.empty()) return refuse(RoomError::InvalidArguments, "Room name length out of range");
    if (!IsPrintableName(name)) return refuse(RoomError::InvalidArguments, "Room name holds a character that is not printable");

    std::string key = RoomKey(session.region, name);
    if (mDirectory) {
        // Only a name this server holds is made or joined here; the directory says where the
        // rest are, and claims a new name for the least loaded server.
        if (create && (maxPlayers < 1 || maxPlayers > mSettings.maxRoomSize))
            return refuse(RoomError::InvalidArguments, "Player limit out of range: " + std::to_string(maxPlayers));
        // A name held here needs no question to the directory: a create is a duplicate, and a join
        // goes straight to MakeOrJoin, even while another request of this session is still
        // waiting.
        const bool local = mRooms.count(key) > 0;
        if (create && local) return refuse(RoomError::RoomAlreadyExists, "A room named " + std::string(name) + " already exists");
        if (!local) {
            // The answer comes later (ServeDirectoryAnswers): this thread never waits for it.
            if (session.directoryTicket != 0) return refuse(RoomError::NotReady, "A request is on its way already");
            // The ticket ties the later answer to this request. Zero in directoryTicket means that
            // no request is pending, which is what holds a session to one at a time.
            const uint64_t ticket = create ? mDirectory->Claim(session.region, name) : mDirectory->Find(session.region, name);
            session.directoryTicket = ticket;
            // The name is copied because the view must not outlive this call. The session pointer
            // is not owned: ServeDirectoryAnswers reads through it unless it is null, so it must
            // not be left pointing at a destroyed session.
            mDirectoryWaits[ticket] = DirectoryWait{&session, create, session.region, std::string(name), maxPlayers};
            return true;
        }
    } else if (mWorkerPorts.size() > 1) {
        const size_t worker = WorkerOf(session.region, name, mWorkerPorts.size());
        // The client is given only a port, since the workers differ by port alone. Asking there
        // gives the same hash and so the same worker, which then serves it. A move costs no failed
        // attempt.
        if (worker != mWorker) {
            Report(session, std::string("moved to port ") + std::to_string(mWorkerPorts[worker]) + ", whose worker holds room " +
                                std::string(name));
            protocol::WriteMoved(Out(session), mWorkerPorts[worker]);
            ++mStats.movedAway;
            return true;
        }
    }

    return MakeOrJoin(session, create, name, maxPlayers);
}

// Always returns true, so a handler can return its result directly as "message handled".
bool RoomServer::Refuse(Session& session, bool create, std::string_view name, RoomError code, const std::string& message) {
    const char* verb = create ? "create" : "join";
    if (code == RoomError::ServiceBusy) {
        // Not the player's fault: no failed attempt is counted.
        ++mStats.directoryBusy;
    } else {
        // This can take the count below zero: a second request refused while the directory is
        // still working spends one token, and the first one's late refusal spends another. The
        // refill then has to make up the difference.
        session.joinTokens -= 1.0;
        SpendJoinFail(session);
    }
    Report(session, std::string("refused ") + verb + " of room " + std::string(name) + ": " + message);
    protocol::WriteRefused(Out(session), create ? MsgType::CreateFailed : MsgType::JoinFailed, code, message);
    return true;
}

// Turns the directory's answer into the same replies a local decision would give. Here is not yet
// a success: MakeOrJoin checks again, and a join whose room closed in the meantime is refused as
// not existing.
void RoomServer::Placed(Session& session, bool create, std::string_view name, int maxPlayers, const RoomDirectory::Place& place) {
    switch (place.outcome) {
        case RoomDirectory::Outcome::Here: MakeOrJoin(session, create, name, maxPlayers); return;
        case RoomDirectory::Outcome::Elsewhere: MoveToServer(session, create, place.host, place.port, name); return;
        case RoomDirectory::Outcome::Taken:
            Refuse(session, create, name, RoomError::RoomAlreadyExists, "A room named " + std::string(name) + " already exists");
            return;
        case RoomDirectory::Outcome::Missing:
            Refuse(session, create, name, RoomError::RoomDoesNotExist, "Room " + std::string(name) + " does not exist");
            return;
        case RoomDirectory::Outcome::Down:
            Refuse(session, create, name, RoomError::ServiceBusy, "the room service is busy, try again");
            return;
    }
}

// Needs mDirectory to be set. Each claim that came back as Here for a create must end either in a
// room in mRooms or in a Release, otherwise the name would stay taken with no room behind it.
void RoomServer::ServeDirectoryAnswers() {
    std::vector<DirectoryThread::Answer> answers;
    std::vector<DirectoryThread::Name> lost;
    mDirectory->Take(answers, lost);
    for (const DirectoryThread::Answer& answer : answers) {
        auto it = mDirectoryWaits.find(answer.ticket);
        if (it == mDirectoryWaits.end()) continue;
        // Moved out before the erase, which destroys the entry, because the wait is used to the
        // end of this pass.
        DirectoryWait wait = std::move(it->second);
        mDirectoryWaits.erase(it);
        Session* session = wait.session;
        if (!session || session->closing || session->directoryTicket != answer.ticket) {
            // Its asker left meanwhile: a name claimed for it is free again.
            if (wait.create && answer.place.outcome == RoomDirectory::Outcome::Here) mDirectory->Release(wait.region, wait.name);
            continue;
        }
        // Cleared before the answer is acted on, so the session can ask again whatever the
        // outcome.
        session->directoryTicket = 0;
        // The session may have moved on while it waited, for instance by joining a room already
        // held here, which needs no ticket. Acting on the old answer would put it in two rooms.
        if (session->room || session->region != wait.region) {
            if (wait.create && answer.place.outcome == RoomDirectory::Outcome::Here) mDirectory->Release(wait.region, wait.name);
            continue;
        }
        Placed(*session, wait.create, wait.name, wait.maxPlayers, answer.place);
        // If the create was refused because a room of that name exists here, the claim is kept,
        // since it covers that running room.
        if (wait.create && answer.place.outcome == RoomDirectory::Outcome::Here && !mRooms.count(RoomKey(wait.region, wait.name)))
            mDirectory->Release(wait.region, wait.name);  // claimed, then refused here after all
    }
    for (const auto& [region, name] : lost) {
        auto it = mRooms.find(RoomKey(region, name));
        if (it == mRooms.end()) continue;
        ++mStats.roomsLost;
        Log::Warning("Rooms: room " + name + " [" + region + "] is held by another server now; closing it here");
        // Kicking the last member closes the room.
        const std::vector<Session*> members = it->second->members;
        for (Session* member : members)
            Kick(*member, static_cast<uint32_t>(protocol::WireDisconnect::Shutdown), "its room is held by another server now");
    }
}

// Both ways end in the same steps, with the creator as the first member of a new room. Every path
// returns true, which is why Placed can ignore the result.
bool RoomServer::MakeOrJoin(Session& session, bool create, std::string_view name, int maxPlayers) {
    auto refuse = [&](RoomError code, const std::string& message) { return Refuse(session, create, name, code, message); };
    const std::string key = RoomKey(session.region, name);
    auto it = mRooms.find(key);
    Room* room = nullptr;
    if (create) {
        // Checked here as well because a create without a directory arrives with its limit
        // untested.
        if (maxPlayers < 1 || maxPlayers > mSettings.maxRoomSize)
            return refuse(RoomError::InvalidArguments, "Player limit out of range: " + std::to_string(maxPlayers));
        if (it != mRooms.end())
            return refuse(RoomError::RoomAlreadyExists, "A room named " + std::string(name) + " already exists");
        auto owned = std::make_unique<Room>();
        room = owned.get();
        room->key = key;
        room->region = session.region;
        room->info.name = std::string(name);
        room->info.maxPlayers = maxPlayers;
        room->createdAt = mNow;
        // The map takes ownership, while room stays valid because the Room itself does not move on
        // the heap.
        mRooms.emplace(key, std::move(owned));
        mStats.rooms = mRooms.size();
    } else {
        if (it == mRooms.end()) return refuse(RoomError::RoomDoesNotExist, "Room " + std::string(name) + " does not exist");
        room = it->second.get();
        // With a limit of 4, a room of 3 lets one more in and a room of 4 refuses.
        if (static_cast<int>(room->members.size()) >= room->info.maxPlayers)
            return refuse(RoomError::RoomFull, "Room " + std::string(name) + " is full");
    }

    // Numbers only count up within a room and are not handed out again, so a player who leaves and
    // returns is a new actor, with a new range of view ids.
    Player player{room->nextActor++, session.nick};
    // Holds only for the creator, as a room is erased once its last member leaves.
    if (room->members.empty()) room->info.masterActor = player.actorNumber;
    // Sent before the newcomer is added to members, so it gets no notice of its own arrival.
    for (Session* other : room->members) protocol::WritePlayer(Out(*other), MsgType::PlayerJoined, player);
    room->members.push_back(&session);
    room->info.players.push_back(player);
    session.room = room;
    session.actor = player.actorNumber;
    session.views.clear();
    session.lastActivity = mNow;

    Report(session, std::string(create ? "created room " : "joined room ") + room->info.name + " (" +
                        std::to_string(room->members.size()) + " of " + std::to_string(room->info.maxPlayers) + ")");
    std::vector<uint8_t>& out = Out(session);
    // Written after the newcomer was added, so the room info it receives lists it too. The
    // existing objects follow in the order they were made, after the message that tells the client
    // it is in the room.
    protocol::WriteJoined(out, room->info, player.actorNumber);
    for (const NetObjectInfo& object : room->objects) protocol::WriteInstantiated(out, object);
    return true;
}

// Returns false for a message that breaks the rules, and true when it is accepted or only dropped.
bool RoomServer::OnInstantiate(Session& session, const uint8_t* data, size_t size) {
    WireReader r(data, size);
    NetObjectInfo object;
    object.viewId = r.I32();
    object.prefabName = std::string(r.Str(mSettings.limits.maxNameBytes));
    object.position = r.Vec3();
    object.rotation = r.Quat();
    if (r.NonFinite()) {
        ++mStats.nonFiniteDropped;
        return true;
    }
    if (!r.Ok() || !r.AtEnd() || object.prefabName.empty()) return false;
    if (!session.room) return true;  // left the room while this was on the way
    // Only the owner's own range of view ids, each once, and a bounded number of them.
    if (object.viewId / cViewIdsPerActor != session.actor || object.viewId % cViewIdsPerActor == 0 ||
        object.viewId <= 0 || std::find(session.views.begin(), session.views.end(), object.viewId) != session.views.end() ||
        static_cast<int>(session.views.size()) >= mSettings.maxObjectsPerPlayer)
        return false;
    // The owner comes from the session, not from the message, and RemoveFromRoom relies on it to
    // find the objects to delete.
    object.ownerActor = session.actor;
    // OnRpc accepts calls only for ids in this list, while the room's object list is what later
    // joiners are sent.
    session.views.push_back(object.viewId);
    session.room->objects.push_back(object);
    for (Session* other : session.room->members)
        if (other != &session) protocol::WriteInstantiated(Out(*other), object);
    return true;
}

// Does nothing for a session outside a room. The session's own state is reset first, then the
// room's lists, so the messages below go only to those who remain.
void RoomServer::RemoveFromRoom(Session& session) {
    Room* room = session.room;
    if (!room) return;
    session.room = nullptr;
    session.lastActivity = mNow;  // the time outside a room counts from here
    int actor = session.actor;
    session.actor = 0;
    session.views.clear();
    std::erase(room->members, &session);
    std::erase_if(room->info.players, [&](const Player& p) { return p.actorNumber == actor; });
    std::erase_if(room->objects, [&](const NetObjectInfo& o) { return o.ownerActor == actor; });
    if (room->members.empty()) {
        // Release comes before the erase because the region and name it passes live in the room
        // being destroyed.
        if (mDirectory) mDirectory->Release(room->region, room->info.name);
        mRooms.erase(room->key);
        mStats.rooms = mRooms.size();
        return;
    }
    for (Session* other : room->members) protocol::WritePlayer(Out(*other), MsgType::PlayerLeft, {actor, {}});
    // Players are kept in joining order, so the role passes to the one who has been there longest:
    // when 1 leaves 1, 2 and 3, it goes to 2. The list cannot be empty here, as it gains and loses
    // entries together with members.
    if (room->info.masterActor == actor) {
        room->info.masterActor = room->info.players.front().actorNumber;
        for (Session* other : room->members) protocol::WriteMasterChanged(Out(*other), room->info.masterActor);
    }
}

// Chooses a reply the client's version can follow: from version 3 on it gets host and port, an
// older one only a port, which works just when the host is the one this server advertises.
// Otherwise it is refused directly, not through Refuse, so no failed attempt is counted.
void RoomServer::MoveToServer(Session& session, bool create, const std::string& host, uint16_t port, std::string_view name) {
    ++mStats.movedAway;
    Report(session, "moved to " + host + ":" + std::to_string(port) + ", whose server holds room " + std::string(name));
    if (session.version >= 3) {
        protocol::WriteMovedTo(Out(session), host, port);
    } else if (host == mAdvertised) {
        protocol::WriteMoved(Out(session), port);  // what an older client understands
    } else {
        protocol::WriteRefused(Out(session), create ? MsgType::CreateFailed : MsgType::JoinFailed, RoomError::NotReady,
                               "Room " + std::string(name) + " is on another server; update the game to join it");
    }
}

}  // namespace platform::net

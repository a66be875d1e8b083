/*
 * Runs the device's connection to the room service, from connecting through creating or joining a
 * room to leaving it. Requests go out through the room client, and the answers come back through
 * callbacks set in OnEnable, so the component must be enabled before ConnectToServer is called.
 * The handlers log, run the functions that callers stored, and build or destroy the networked
 * player objects. The device's own object is kept in mNetworkedObject and those of peers in
 * mCopies; both are dropped on leaving or disconnecting.
 */
#include "net/NetworkController.h"

#include "platform/net/WireLimits.h"

#include <algorithm>
#include <cctype>

#include "net/NetworkedObject.h"
#include "net/QuickStartLobbyController.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NoCurrentDevice.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/net/NetService.h"
#include "platform/net/RoomClient.h"

CABIN_REGISTER_COMPONENT(NetworkController);

namespace Log = platform::Log;
using platform::net::DisconnectCause;
using platform::net::RoomError;

// The order pairs each code with the word at the same index in _RoomNames: "eu" is entry 3 and
// takes _RoomNames[3]. Reordering the codes means reordering the words in the content too.
const char* const NetworkController::mRegionCodes[cRegionCount] = {"asia", "au", "cae", "eu",  "in", "jp",
                                                                   "ru",   "rue", "sa", "kr", "us", "usw"};

namespace {
// The characters pass as unsigned char because std::toupper is undefined for negative values,
// which bytes above 127 can be where char is signed.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}
// Wraps the event in a type of its own, which is the key for the runtime's local storage.
struct CreateRoomEvent {
    platform::Event<const std::string&> event;
};
}  // namespace

// Each runtime has its own event, so devices sharing a process do not hear each other's rooms.
// With no current runtime the call is reported and a static stand-by event is returned, so the
// reference is still valid.
platform::Event<const std::string&>& NetworkController::OnCreateRoom() {
    static CreateRoomEvent none;
    platform::Runtime* rt = platform::Runtime::Current();
    if (rt) return rt->Local<CreateRoomEvent>().event;
    platform::NoCurrentDevice("NetworkController::OnCreateRoom");
    return none.event;
}

platform::net::IRoomClient* NetworkController::Client() const { return platform::net::NetService::Current(); }

::NetworkedObject* NetworkController::NetworkedObject() const { return mNetworkedObject.get(); }

// The callbacks capture this, so OnDisable has to replace them with empty ones before the
// component goes away.
void NetworkController::OnEnable() {
    platform::net::IRoomClient* client = Client();
    if (!client) {
        Log::Error("NETWORK: this device has no room service client");
        return;
    }
    platform::net::RoomCallbacks callbacks;
    callbacks.onConnected = [this] { HandleConnected(); };
    callbacks.onJoinedRoom = [this] { HandleJoined(); };
    callbacks.onJoinRoomFailed = [this](int code, const std::string& message) { HandleJoinFailed(code, message); };
    callbacks.onCreateRoomFailed = [this](int code, const std::string& message) { HandleCreateFailed(code, message); };
    callbacks.onLeftRoom = [this] { DropNetworkedObjects(); };
    callbacks.onDisconnected = [this](DisconnectCause cause) { HandleDisconnected(cause); };
    callbacks.onPlayerLeft = [this](const platform::net::Player& player) { HandlePlayerLeft(player.nickName); };
    callbacks.onObjectInstantiated = [this](const platform::net::NetObjectInfo& info) { HandleObjectInstantiated(info); };
    callbacks.onObjectDestroyed = [this](int viewId) { HandleObjectDestroyed(viewId); };
    client->SetCallbacks(std::move(callbacks));
}

void NetworkController::OnDisable() {
    if (platform::net::IRoomClient* client = Client()) client->SetCallbacks({});
}

// Returns the first problem found, or nullopt when the words can be used. Words beyond the region
// count are not looked at.
std::optional<std::string> NetworkController::CheckRoomNames(const std::vector<std::string>& words) {
    if (words.size() < static_cast<size_t>(cRegionCount))
        return "must hold at least " + std::to_string(cRegionCount) + " words, one per region code, found " +
               std::to_string(words.size());
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < static_cast<size_t>(cRegionCount); ++i) {
        const std::string word = Upper(words[i]);
        // This has to come before the digit test, since back() on an empty string is undefined.
        if (word.empty()) return "word " + std::to_string(i) + " (" + mRegionCodes[i] + ") is empty";
        // A number is appended to the word, so a final digit would blur the border: "OAK1" with 23
        // and "OAK" with 123 both give "OAK123".
        if (std::isdigit(static_cast<unsigned char>(word.back())))
            return "word " + std::to_string(i) + " '" + words[i] + "' ends in a digit";
        // The room service refuses names it could not show or log as they are.
        if (!platform::net::IsPrintableName(word))
            return "word " + std::to_string(i) + " '" + platform::net::Escaped(words[i]) +
                   "' holds a character that is not printable, expected letters";
        // The 4 leaves room for the longest appended number, which has four digits.
        if (word.size() + 4 > platform::net::WireLimits{}.maxNameBytes)
            return "word " + std::to_string(i) + " is " + std::to_string(word.size()) + " bytes, expected at most " +
                   std::to_string(platform::net::WireLimits{}.maxNameBytes - 4);
        // Words are compared in upper case, so "Oak" and "oak" count as the same. Sharing a word
        // would let two regions draw the same room name.
        if (auto [it, added] = seen.emplace(word, i); !added)
            return "words " + std::to_string(it->second) + " and " + std::to_string(i) + " are both '" + word + "'";
    }
    return std::nullopt;
}

// Built on first use and then kept, so later changes to _RoomNames have no effect once the map
// holds an entry. A short list leaves the remaining codes without a word.
const std::map<std::string, std::string>& NetworkController::Regions() {
    if (!mRegions.empty()) return mRegions;
    for (int i = 0; i < cRegionCount; ++i) {
        if (static_cast<size_t>(i) >= _RoomNames.size()) break;
        mRegions.emplace(mRegionCodes[i], Upper(_RoomNames[static_cast<size_t>(i)]));  // first code wins
    }
    return mRegions;
}

// An empty region keeps the one set before. If Disconnect() was called just before, the client is
// still closing: Connect is refused, mConnectAfterDisconnect is set, and HandleDisconnected
// connects again once the close is reported. mReconnecting lets that handler tell this expected
// close from a failure.
void NetworkController::ConnectToServer(std::function<void()> onConnected, const std::string& region) {
    mOnConnectToMasterServer = std::move(onConnected);
    if (!region.empty()) mFixedRegion = region;
    platform::net::IRoomClient* client = Client();
    if (!client) {
        Log::Error("NETWORK: this device has no room service client");
        return;
    }
    // A disconnect this device asked for on the way to this connection is no failure of it.
    mReconnecting = mOwnDisconnectPending;
    // Right after a Disconnect() the client is still closing: connect once it has closed.
    mConnectAfterDisconnect = !client->Connect(mFixedRegion) && client->State() == platform::net::ClientState::Disconnecting;
}

void NetworkController::Disconnect() {
    mCurrentState = StartState::Disconnected;
    if (platform::net::IRoomClient* client = Client()) {
        // Read before the client is told to disconnect, because that call can change the state. A
        // client already disconnected has no close to wait for, so nothing is marked pending.
        mOwnDisconnectPending = client->State() != platform::net::ClientState::Disconnected;
        client->Disconnect();
    }
}

// Joins the region's word and a random number without padding: "OAK" and 42 give "OAK42". Returns
// an empty string when the region has no word, which CreateRoom treats as a failure to connect.
std::string NetworkController::GenerateRoomName() {
    platform::net::IRoomClient* client = Client();
    std::string region = client ? client->ConnectedRegion() : std::string();
    const size_t first = region.find_first_not_of("*/");
    const size_t last = region.find_last_not_of("*/");
    region = first == std::string::npos ? std::string() : region.substr(first, last - first + 1);
    auto it = Regions().find(region);
    if (it == Regions().end()) {
        Log::Error("NETWORK: no room word for region '" + region + "'");
        return {};
    }
    return Upper(it->second) + std::to_string(platform::Random::Current().Range(0, 9999));
}

void NetworkController::CreateRoom() {
    mCreateAttempts = 0;
    std::string name = GenerateRoomName();
    Log::Info("Room id: " + name);
    // The fixed id replaces the generated name, so a region without a word does not stop this
    // mode, but an empty _RoomID does.
    if (_UseDefaultRoomId) name = _RoomID;
    if (name.empty()) {
        // No word for this region (logged above): a room without a name nobody could type.
        ReportDisconnect(DisconnectReason::PlayerCouldNotConnect);
        return;
    }
    RequestCreate(name);
}

void NetworkController::RequestCreate(const std::string& name) {
    ++mCreateAttempts;
    if (_LobbyController) {
        _LobbyController->CreateRoom(name, _RoomSize);
    } else {
        Log::Error("NETWORK: no lobby controller to create the room");
    }
    // Raised for each attempt, not on success, so after a taken name listeners get the replacement
    // and must keep the latest one.
    OnCreateRoom().Invoke(name);
}

// Retries only a taken name, and only while fewer than cMaxCreateAttempts requests have been made,
// the first included. A fixed room id is not retried, as it would ask for the same name again. Any
// other failure is reported at once.
void NetworkController::HandleCreateFailed(int code, const std::string& message) {
    // A taken name would put somebody else's room on the paper: draw another one.
    if (code == static_cast<int>(RoomError::RoomAlreadyExists) && !_UseDefaultRoomId &&
        mCreateAttempts < cMaxCreateAttempts) {
        const std::string name = GenerateRoomName();
        Log::Warning("NETWORK: room name already taken, trying " + name);
        RequestCreate(name);
        return;
    }
    Log::Warning("NETWORK -- Could not create room: " + message);
    ReportDisconnect(DisconnectReason::PlayerCouldNotConnect);
}

// The result only says whether the request was started; the outcome comes later through the two
// stored functions. Without a client it returns false and runs neither. The id is put in upper
// case because generated names are, so "oak42" finds "OAK42".
bool NetworkController::JoinRoom(const std::string& id, std::function<void()> onJoinedRoom,
                                 std::function<void()> onJoinRoomFailed) {
    Log::Info("Player is trying to join room: " + id);
    const std::string name = _UseDefaultRoomId ? _RoomID : Upper(id);
    mOnJoinedRoom = std::move(onJoinedRoom);
    mOnJoinRoomFailed = std::move(onJoinRoomFailed);
    platform::net::IRoomClient* client = Client();
    return client && client->JoinRoom(name);
}

void NetworkController::SetOnDisconnectEvent(std::function<void(DisconnectReason)> onDisconnect) {
    mOnDisconnected = std::move(onDisconnect);
}

void NetworkController::HandleConnected() {
    platform::net::IRoomClient* client = Client();
    Log::Info("Connected to " + (client ? client->ConnectedRegion() : std::string()) + " server!");
    // The function stays stored, so it also runs after a connection that had to wait for an
    // earlier close.
    if (mOnConnectToMasterServer) mOnConnectToMasterServer();
}

void NetworkController::HandleJoined() {
    Log::Info("Joined!");
    // Runs before this device's networked object is made, so the function cannot rely on
    // NetworkedObject() yet.
    if (mOnJoinedRoom) mOnJoinedRoom();
    platform::net::IRoomClient* client = Client();
    if (!client) return;
    if (client->IsMasterClient()) Log::Info("Starting Game");
    if (!_NetworkedPlayerObj) {
        Log::Error("NETWORK: no networked player template set");
        return;
    }
    const std::string path = _NetworkedPlayerObj->assetPath();
    const int viewId = client->Instantiate(path, transform().position(), transform().rotation());
    // View id 0 means the service made no object, so there is nothing to bind a local one to.
    if (viewId == 0) return;
    mNetworkedObject = MakeNetworkedObject(path, viewId, client->LocalActorNumber(), true);
}

void NetworkController::HandleJoinFailed(int code, const std::string& message) {
    Log::Info("NETWORK: join failed (" + std::to_string(code) + "): " + message);
    if (mOnJoinRoomFailed) mOnJoinRoomFailed();
}

// Objects go first, then the reason is reported, then a waiting connect is carried out. Timeouts
// are reported as PlayerDisconnected and other causes as PlayerCouldNotConnect, which includes a
// plain Disconnect() with no new connection requested.
void NetworkController::HandleDisconnected(DisconnectCause cause) {
    Log::Info(std::string("NETWORK -- Disconnected: ") + platform::net::DisconnectCauseName(cause));
    DropNetworkedObjects();
    const bool timeout = cause == DisconnectCause::ServerTimeout || cause == DisconnectCause::ClientTimeout;
    // True for Disconnect() followed by ConnectToServer(): the close belongs to the switch and is
    // not reported. It must be worked out before the next line clears both flags.
    const bool ownOnTheWay = cause == DisconnectCause::ClientDisconnect && mOwnDisconnectPending && mReconnecting;
    if (cause == DisconnectCause::ClientDisconnect) mOwnDisconnectPending = mReconnecting = false;
    if (!ownOnTheWay)
        ReportDisconnect(timeout ? DisconnectReason::PlayerDisconnected : DisconnectReason::PlayerCouldNotConnect);
    if (mConnectAfterDisconnect) {
        // Cleared before connecting, so one waiting request leads to one Connect.
        mConnectAfterDisconnect = false;
        if (platform::net::IRoomClient* client = Client()) client->Connect(mFixedRegion);
    }
}

void NetworkController::HandlePlayerLeft(const std::string& nickName) {
    Log::Info("NETWORK -- Other player left the room: " + nickName);
    ReportDisconnect(DisconnectReason::OtherPlayerLeftRoom);
}

void NetworkController::ReportDisconnect(DisconnectReason reason) {
    if (mOnDisconnected) {
        // Running a copy keeps the function alive if it calls SetOnDisconnectEvent, which would
        // otherwise destroy it in the middle of its own call.
        auto handler = mOnDisconnected;  // the handler may replace itself
        handler(reason);
    }
}

void NetworkController::HandleObjectInstantiated(const platform::net::NetObjectInfo& info) {
    // Only our own player template may be made on a peer's word.
    if (!_NetworkedPlayerObj || info.prefabName != _NetworkedPlayerObj->assetPath()) {
        Log::Warning("NETWORK: ignored a networked object of unknown template '" + info.prefabName + "'");
        return;
    }
    if (auto* copy = MakeNetworkedObject(info.prefabName, info.viewId, info.ownerActor, false)) {
        // MakeNetworkedObject places new objects at this controller's pose, so a peer's copy has
        // to be moved to the pose it was announced with.
        copy->transform().SetPositionAndRotation(info.position, info.rotation);
        mCopies.emplace_back(copy);
    }
}

void NetworkController::HandleObjectDestroyed(int viewId) {
    for (auto& copy : mCopies)
        if (copy && copy->ViewId() == viewId) platform::Object::Destroy(&copy->gameObject());
    // Also removes entries whose object is already gone, so the list holds no dead references
    // whether or not the destroyed copy still resolves here.
    std::erase_if(mCopies, [viewId](auto& c) { return !c || c->ViewId() == viewId; });
}

// Reached both on leaving a room and on disconnecting. The references are cleared each time, so a
// second call finds nothing to destroy.
void NetworkController::DropNetworkedObjects() {
    if (mNetworkedObject) platform::Object::Destroy(&mNetworkedObject->gameObject());
    mNetworkedObject = nullptr;
    for (auto& copy : mCopies)
        if (copy) platform::Object::Destroy(&copy->gameObject());
    mCopies.clear();
}

::NetworkedObject* NetworkController::MakeNetworkedObject(const std::string& prefabPath, int viewId, int owner, bool mine) {
    // Null when the template cannot be made; callers then go on without an object.
    platform::GameObject* go = runtime().GetResources().Instantiate(prefabPath);
    if (!go) return nullptr;
    go->transform().SetPositionAndRotation(transform().position(), transform().rotation());
    auto* object = go->GetComponent<::NetworkedObject>();
    // The component is added only when the template lacks one, so an object does not end up with
    // two.
    if (!object) object = go->AddComponent<::NetworkedObject>();
    object->Bind(Client(), viewId, owner, mine);
    return object;
}

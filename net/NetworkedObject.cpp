/*
 * Turns game events into named remote calls on one room view, and incoming calls back into method
 * calls. A Sync... method packs its arguments into a parameter list and sends it, which works only
 * after Bind has supplied a client and marked the object as the local player's. Bind also
 * registers Receive as the view's handler; it picks a branch by method name, decodes the
 * parameters through Args and runs the matching SendSync... method. The two halves share only the
 * name string and the order and types of the parameters, so a change to one side needs the same
 * change on the other.
 */
#include "net/NetworkedObject.h"

#include <functional>
#include <map>

#include "common/StateMachine.h"
#include "net/NetworkObjectParent.h"
#include "net/RemoteCallTargets.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/net/RoomClient.h"

CABIN_REGISTER_COMPONENT(NetworkedObject);

namespace Log = platform::Log;
using platform::Vec3;
using platform::net::RpcParams;
using platform::net::RpcTarget;
using Part = ActorNetworkedData::BodyPart;
using KeyState = ActorNetworkedData::KeyState;
using EndState = ActorNetworkedData::GameEndState;

void NetworkedObject::Bind(platform::net::IRoomClient* client, int viewId, int ownerActor, bool mine) {
    mClient = client;
    mViewId = viewId;
    mOwnerActor = ownerActor;
    mMine = mine;
    // The handler holds a bare `this`, so the registration must not outlive the object; OnDestroy
    // takes it off. With a null client nothing is registered and the sending methods do nothing.
    if (mClient) mClient->RegisterView(viewId, [this](const platform::net::RpcCall& call) { Receive(call); });
}

void NetworkedObject::Start() {
    if (NetworkObjectParent* parent = NetworkObjectParent::Get()) parent->AssignParent(transform());
}

void NetworkedObject::OnDestroy() {
    if (mClient && mViewId != 0) mClient->UnregisterView(mViewId);
    // Clearing the client turns a late Sync... call into a no-op through the guard in Send.
    mClient = nullptr;
}

void NetworkedObject::Send(const char* method, RpcTarget target, RpcParams params) {
    // Game code may call Sync... on another player's copy or before Bind: the call is silently
    // dropped, not queued or reported.
    if (!mClient || !mMine) return;
    mClient->Rpc(mViewId, method, target, params);
}

// --- sending ---------------------------------------------------------------------------------

void NetworkedObject::SyncGameState(GameState s) { Send("SendSyncGameState", RpcTarget::Others, {static_cast<int32_t>(s)}); }
// The target decides whether the sending device also plays the trigger: All brings the call back
// to it, while Others leaves it out.
void NetworkedObject::SyncTrigger(const std::string& id, bool playForDirector) {
    Send("SendSyncTriggerId", playForDirector ? RpcTarget::All : RpcTarget::Others, {id});
}
void NetworkedObject::SyncEndTrigger(const std::string& name) { Send("SendSyncEndTriggerId", RpcTarget::Others, {name}); }
// Send has no delivery argument, so this calls Rpc directly and repeats Send's guard. A change to
// that guard has to be made here too.
void NetworkedObject::SyncActorData(const Vec3& p, const Vec3& r, Part part) {
    // Sent every frame: a lost one is replaced by the next.
    if (mClient && mMine)
        mClient->Rpc(mViewId, "SendSyncActorData", RpcTarget::All, {p, r, static_cast<int32_t>(part)},
                     platform::net::RpcDelivery::Latest);
}
void NetworkedObject::SyncItemData(const std::string& item, const Vec3& p, const Vec3& r) {
    Send("SendSyncItemData", RpcTarget::Others, {item, p, r});
}
// The whole list travels as one parameter, so an empty list still counts as one argument and
// passes the count check in Receive.
void NetworkedObject::SyncKeyPositions(const std::vector<Vec3>& positions) {
    Send("SendSyncKeyPositions", RpcTarget::All, {positions});
}
// Enums and indexes are cast to int32_t because Args looks for exactly that type; a parameter
// stored as another type would get the whole call dropped.
void NetworkedObject::SyncKeyState(int index, KeyState state) {
    Send("SendSyncKeyState", RpcTarget::All, {static_cast<int32_t>(index), static_cast<int32_t>(state)});
}
void NetworkedObject::SyncGameEndState(EndState state) {
    Send("SendSyncGameEndState", RpcTarget::All, {static_cast<int32_t>(state)});
}
void NetworkedObject::SyncDoorKnock() { Send("SendSyncDoorKnock", RpcTarget::All, {}); }
void NetworkedObject::SyncDoorState(const std::string& doorId, bool open, bool reverse) {
    Send("SendSyncDoorOpen", RpcTarget::Others, {doorId, open, reverse});
}
void NetworkedObject::SyncActorLoaded(bool state) { Send("SendSyncActorLoadState", RpcTarget::Others, {state}); }
void NetworkedObject::SyncAnimState(const std::string& groupId, const std::string& trigger) {
    Send("SendSyncAnimState", RpcTarget::Others, {groupId, trigger});
}

// --- receiving -------------------------------------------------------------------------------

void NetworkedObject::SendSyncGameState(GameState s) {
    Log::Info("NETWORK: Receiving Game State " + platform::EnumName(s));
    StateMachine* machine = StateMachine::Get();
    if (!machine) return;
    // None, the reserved numbers and the other role's states would leave this device in a state
    // with no state object and no screen.
    if (!machine->GetStateObject(s)) {
        Log::Error("NETWORK: received game state " + platform::EnumName(s) + ", which this device does not have; ignored");
        return;
    }
    machine->ChangeState(s);
}

void NetworkedObject::SendSyncTriggerId(const std::string& id) {
    Log::Info("NETWORK: Receiving trigger: " + id);
    auto& targets = RemoteCallTargets::Current();
    if (targets.playTrigger) targets.playTrigger(id);
}

void NetworkedObject::SendSyncEndTriggerId(const std::string& name) {
    Log::Info("NETWORK: Receiving trigger: " + name);
    auto& targets = RemoteCallTargets::Current();
    if (targets.triggerComplete) targets.triggerComplete(name);
}

// Without an ActorNetworkedData on this device the update is lost, since nothing keeps it for
// later. The same holds for the other receivers that forward to it.
void NetworkedObject::SendSyncActorData(const Vec3& p, const Vec3& r, Part part) {
    if (auto* data = ActorNetworkedData::Get()) data->UpdateBodyDataFromNetwork(p, r, part);
}

void NetworkedObject::SendSyncItemData(const std::string& item, const Vec3& p, const Vec3& r) {
    if (auto* data = ActorNetworkedData::Get()) data->UpdateItemDataFromNetwork(item, p, r);
}

void NetworkedObject::SendSyncKeyPositions(const std::vector<Vec3>& positions) {
    if (auto* data = ActorNetworkedData::Get()) data->SetKeyPositions(positions);
}

void NetworkedObject::SendSyncKeyState(int index, KeyState state) {
    if (auto* data = ActorNetworkedData::Get()) data->SetKeyState(index, state);
}

void NetworkedObject::SendSyncGameEndState(EndState state) {
    // The result is stored before the state changes, so code that runs on entering EndGame already
    // finds it. The state change happens even when there is nowhere to store the result.
    if (auto* data = ActorNetworkedData::Get()) data->SetGameEndState(state);
    if (StateMachine* machine = StateMachine::Get()) machine->ChangeState(GameState::EndGame);
}

void NetworkedObject::SendSyncDoorKnock() {
    if (auto* data = ActorNetworkedData::Get()) data->UpdateDoorKnock();
}

void NetworkedObject::SendSyncDoorOpen(const std::string& doorId, bool open, bool reverse) {
    if (auto* data = ActorNetworkedData::Get()) data->UpdateDoorState(doorId, open, reverse);
}

void NetworkedObject::SendSyncActorLoadState(bool state) {
    if (auto* data = ActorNetworkedData::Get()) data->ActorLoaded(state);
}

void NetworkedObject::SendSyncAnimState(const std::string& groupId, const std::string& trigger) {
    if (auto* data = ActorNetworkedData::Get()) data->UpdateAnimState(groupId, trigger);
}

// --- decoding --------------------------------------------------------------------------------

namespace {

// Reads a call's parameters in order; any mismatch marks the whole call bad.
class Args {
public:
    // Keeps a reference to the parameters, so an Args must not outlive the call it reads. The
    // lambdas in Receive therefore capture the decoded values, never the Args.
    explicit Args(const RpcParams& p) : mParams(p) {}
    template <class T>
    T Take() {
        // Running past the end returns a default value instead of failing at once, so a branch can
        // take all its parameters in a row and leave the verdict to Ok.
        if (mNext >= mParams.size()) {
            mBad = true;
            return T{};
        }
        // get_if matches the exact type and converts nothing: a bool where an int32_t is expected
        // marks the call bad. The position moves on either way.
        const auto* v = std::get_if<T>(&mParams[mNext++]);
        if (!v) {
            mBad = true;
            return T{};
        }
        return *v;
    }
    template <class E>
    E TakeEnum(int32_t min, int32_t max) {
        const int32_t v = Take<int32_t>();
        // Both bounds are inclusive. With 0 to 3, a received 4 marks the call bad; the cast value
        // is still returned, but Receive never uses it because Ok then fails.
        if (v < min || v > max) mBad = true;
        return static_cast<E>(v);
    }
    void Reject() { mBad = true; }
    // Surplus parameters fail as well: three sent to a method that takes two leave mNext at 2
    // against a size of 3.
    bool Ok() const { return !mBad && mNext == mParams.size(); }

private:
    const RpcParams& mParams;
    size_t mNext = 0;
    bool mBad = false;
};

// Accepts 0 and 2 to 21, so 1, 22 and negative numbers are refused. This only bounds the number;
// SendSyncGameState still checks that the device has a state object for it. The limits must follow
// any change to GameState.
bool ValidGameState(int32_t v) {
    return v == 0 || (v >= 2 && v <= 21);
}

}  // namespace

// Decoding comes first and only fills `run`; the receiver is called once the whole list has proved
// valid. A call with one bad parameter therefore has no partial effect.
void NetworkedObject::Receive(const platform::net::RpcCall& call) {
    Args a(call.params);
    const std::string& m = call.method;
    std::function<void()> run;
    if (m == "SendSyncGameState") {
        // TakeEnum handles one unbroken range, and the accepted game states have a gap at 1, so
        // the number is checked separately and refused through Reject.
        const int32_t v = a.Take<int32_t>();
        if (!ValidGameState(v)) a.Reject();
        run = [this, v] { SendSyncGameState(static_cast<GameState>(v)); };
    } else if (m == "SendSyncTriggerId") {
        auto id = a.Take<std::string>();
        run = [this, id] { SendSyncTriggerId(id); };
    } else if (m == "SendSyncEndTriggerId") {
        auto name = a.Take<std::string>();
        run = [this, name] { SendSyncEndTriggerId(name); };
    } else if (m == "SendSyncActorData") {
        auto p = a.Take<Vec3>();
        auto r = a.Take<Vec3>();
        auto part = a.TakeEnum<Part>(0, 3);
        run = [this, p, r, part] { SendSyncActorData(p, r, part); };
    } else if (m == "SendSyncItemData") {
        auto item = a.Take<std::string>();
        auto p = a.Take<Vec3>();
        auto r = a.Take<Vec3>();
        run = [this, item, p, r] { SendSyncItemData(item, p, r); };
    } else if (m == "SendSyncKeyPositions") {
        auto positions = a.Take<std::vector<Vec3>>();
        run = [this, positions] { SendSyncKeyPositions(positions); };
    } else if (m == "SendSyncKeyState") {
        auto index = a.Take<int32_t>();
        // The bounds here and in the other TakeEnum calls are written out by hand, so a new
        // enumerator above the limit is dropped on arrival until its bound is raised.
        auto state = a.TakeEnum<KeyState>(0, 2);
        run = [this, index, state] { SendSyncKeyState(index, state); };
    } else if (m == "SendSyncGameEndState") {
        auto state = a.TakeEnum<EndState>(0, 2);
        run = [this, state] { SendSyncGameEndState(state); };
    } else if (m == "SendSyncDoorKnock") {
        // Takes nothing, so Ok holds only when the parameter list is empty.
        run = [this] { SendSyncDoorKnock(); };
    } else if (m == "SendSyncDoorOpen") {
        auto door = a.Take<std::string>();
        auto open = a.Take<bool>();
        auto reverse = a.Take<bool>();
        run = [this, door, open, reverse] { SendSyncDoorOpen(door, open, reverse); };
    } else if (m == "SendSyncActorLoadState") {
        auto state = a.Take<bool>();
        run = [this, state] { SendSyncActorLoadState(state); };
    } else if (m == "SendSyncAnimState") {
        auto group = a.Take<std::string>();
        auto trigger = a.Take<std::string>();
        run = [this, group, trigger] { SendSyncAnimState(group, trigger); };
    }
    // An empty `run` means that no branch knew the method name.
    if (!run || !a.Ok()) {
        // insert reports true only the first time a sender is added, so that player's later bad
        // calls are dropped without a message, whatever their method. The set belongs to this
        // object, so another copy can warn about the same player again.
        if (mWarnedSenders.insert(call.senderActor).second)
            Log::Warning("NETWORK: dropped a malformed or unknown call '" + m + "' from player " +
                         std::to_string(call.senderActor));
        return;
    }
    run();
}

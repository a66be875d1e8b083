/*
 * Keeps the last known state of the VR player (poses, items, keys, whether the cabin is loaded)
 * and relays changes in both directions. Incoming data is stored in the maps and arrays or raised
 * as an event for listeners. Outgoing data goes through the Send... and ...ByNetwork methods to
 * the NetworkedObject held by the controller. Those methods do not store what they send, so
 * sending a key state, for example, leaves this device's own key states as they were.
 */
#include "net/ActorNetworkedData.h"

#include <algorithm>

#include "net/NetworkController.h"
#include "net/NetworkedObject.h"
#include "net/RemoteCallTargets.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "world/keys/KeyObjectManager.h"

CABIN_REGISTER_COMPONENT(ActorNetworkedData);

namespace Log = platform::Log;
using platform::Vec3;

// Null without a controller, and also while no room is joined, because the controller makes its
// object on joining and drops it on leaving. The senders below then discard their data without a
// message.
NetworkedObject* ActorNetworkedData::Local() const {
    NetworkController* controller = _NetworkController.get();
    return controller ? controller->NetworkedObject() : nullptr;
}

// A bad index reads as NotInitialized without an error, whereas SetKeyState logs one.
ActorNetworkedData::KeyState ActorNetworkedData::GetKeyState(int index) const {
    if (index < 0 || index >= cNumberOfKeys) return KeyState::NotInitialized;
    return mKeyStates[static_cast<size_t>(index)];
}

int ActorNetworkedData::KeysFound() const {
    return static_cast<int>(std::count(mKeyStates.begin(), mKeyStates.end(), KeyState::Found));
}

// Raises the change event once per distinct number of found keys, not once per call. If key 0
// becomes Found, 1 is raised; if key 1 follows, 2 is raised; if key 1 is then set back, the count
// is 1 again and nothing is raised.
void ActorNetworkedData::SetKeyState(int index, KeyState value) {
    if (index < 0 || index >= cNumberOfKeys) {
        Log::Error("index >= keyStates.Length");
        return;
    }
    // Stored before counting, so the count includes this change; the state is kept even when no
    // event follows.
    mKeyStates[static_cast<size_t>(index)] = value;
    const int count = KeysFound();
    if (std::find(previouslyUpdatedKeys.begin(), previouslyUpdatedKeys.end(), count) != previouslyUpdatedKeys.end())
        return;
    previouslyUpdatedKeys.push_back(count);
    OnCollectedKeysChanged.Invoke(count);
    if (KeyObjectManager* keys = KeyObjectManager::Get()) keys->OnCollectedKeysChanged.Invoke(count);
}

// A bad index gives the zero vector, which is also what an unfilled slot holds, so callers cannot
// tell the two apart by the result.
Vec3 ActorNetworkedData::GetKeyPosition(int index) const {
    if (index < 0 || index >= cNumberOfKeys) {
        Log::Error("index >= keyStates.Length");
        return Vec3{0, 0, 0};
    }
    return mKeyPositions[static_cast<size_t>(index)];
}

void ActorNetworkedData::SetKeyPositions(const std::vector<Vec3>& values) {
    // The wire may carry any count; keep the three slots and ignore the rest.
    mKeyPositions.fill(Vec3{0, 0, 0});
    // The slots were zeroed first, so a shorter list leaves no old positions behind: two values
    // fill slots 0 and 1 and leave slot 2 at zero.
    for (size_t i = 0; i < values.size() && i < mKeyPositions.size(); ++i) mKeyPositions[i] = values[i];
}

// Forgetting the announced counts matters as much as clearing the states: otherwise the next
// round's first key would raise no event. The reset itself raises none.
void ActorNetworkedData::ResetKeyStates() {
    previouslyUpdatedKeys.clear();
    mKeyPositions.fill(Vec3{0, 0, 0});
    mKeyStates.fill(KeyState::NotInitialized);
}

// BodyPart::None stands for the play area as a whole, which ActorPositionManager streams under
// that value; it has its own fields and does not enter BodyPartMap.
void ActorNetworkedData::UpdateBodyDataFromNetwork(const Vec3& position, const Vec3& rotation, BodyPart part) {
    if (part == BodyPart::None) {
        ActorPosition = position;
        ActorRotation = rotation;
        return;
    }
    BodyPartMap[part] = Location{position, rotation};
}

void ActorNetworkedData::UpdateItemDataFromNetwork(const std::string& itemName, const Vec3& position, const Vec3& rotation) {
    ItemMap[itemName] = Location{position, rotation};
}

void ActorNetworkedData::ActorLoaded(bool loadState) {
    mIsActorLoaded = loadState;
    // The VR device's cabin is going: where its items lay belongs to it, not to the next one.
    if (!loadState) ItemMap.clear();
    // Raised last, so listeners already see the loaded flag set. Unloading raises no event.
    if (loadState) OnActorLoaded.Invoke();
}

void ActorNetworkedData::UpdateDoorKnock() { OnFrontDoorKnocked.Invoke(); }

void ActorNetworkedData::UpdateDoorState(const std::string& doorId, bool state, bool reverseOpen) {
    OnDoorChanged.Invoke(doorId, state, reverseOpen);
}

void ActorNetworkedData::UpdateAnimState(const std::string& groupId, const std::string& animTrigger) {
    auto& targets = RemoteCallTargets::Current();
    // The animation is played by whatever is registered in the current call targets; with nothing
    // registered the call is dropped.
    if (targets.playNetworkedAnim) targets.playNetworkedAnim(groupId, animTrigger);
}

void ActorNetworkedData::UpdateBodyDataByNetwork(const Vec3& position, const Vec3& rotation, BodyPart part) {
    if (NetworkedObject* local = Local()) local->SyncActorData(position, rotation, part);
}

void ActorNetworkedData::UpdateItemDataByNetwork(const std::string& itemName, const Vec3& position, const Vec3& rotation) {
    if (NetworkedObject* local = Local()) local->SyncItemData(itemName, position, rotation);
}

void ActorNetworkedData::SendKeyPositionsOverNetwork(const std::vector<Vec3>& positions) {
    if (NetworkedObject* local = Local()) local->SyncKeyPositions(positions);
}

void ActorNetworkedData::SendKeyStateOverNetwork(int index, KeyState state) {
    if (NetworkedObject* local = Local()) local->SyncKeyState(index, state);
}

void ActorNetworkedData::SendActorLoadedOverNetwork(bool loadState) {
    Log::Info("Sending Actor Loaded:" + std::string(loadState ? "True" : "False"));
    if (NetworkedObject* local = Local()) local->SyncActorLoaded(loadState);
}

void ActorNetworkedData::SendAnimStateOverNetwork(const std::string& groupId, const std::string& animTrigger) {
    Log::Info("Networked Data: Sending Anim state " + animTrigger + " to " + groupId);
    if (NetworkedObject* local = Local()) local->SyncAnimState(groupId, animTrigger);
}

// Clears the loaded flag directly, even when there is no object to send through. Unlike
// ActorLoaded(false), it leaves ItemMap as it is.
void ActorNetworkedData::SendEndingOverNetwork(GameEndState state) {
    if (NetworkedObject* local = Local()) local->SyncGameEndState(state);
    mIsActorLoaded = false;
}

void ActorNetworkedData::SendDoorKnockedOverNetwork() {
    if (NetworkedObject* local = Local()) local->SyncDoorKnock();
}

void ActorNetworkedData::SendDoorStateChangedOverNetwork(const std::string& doorId, bool openState, bool reverseOpen) {
    if (NetworkedObject* local = Local()) local->SyncDoorState(doorId, openState, reverseOpen);
}

/*
 * Keeps the chosen keys in slots and links them to the network and the exit. A key's index in
 * mKeyObjects is its slot number for revealing it, for sending its position and for reporting it
 * found, so the order must stay fixed once registration is done. AllKeys is a separate list, used
 * to look keys up by position. Reset empties the slots, after which a new registration is needed.
 */
#include "world/keys/KeyObjectManager.h"

#include <cmath>

#include "common/Constants.h"
#include "common/PlayerType.h"
#include "net/ActorNetworkedData.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "util/ArrayExtensions.h"
#include "world/actor/EndingObjectGrabbable.h"

CABIN_REGISTER_COMPONENT(KeyObjectManager);

namespace Log = platform::Log;
using platform::Ref;
using platform::Vec3;

void KeyObjectManager::RegisterKeyObjects(std::vector<Ref<KeyObject>> keyObjects, bool shuffleKeys) {
    Log::Warning("registered keys");
    mKeyObjects = std::move(keyObjects);
    if (!shuffleKeys) return;
    platform::Random& random = platform::Random::For(cKeysRandom);
    // The named generator makes the order depend on the seed. Empty slots are shuffled along with
    // the keys.
    ArrayExtensions::Shuffle(mKeyObjects, [&random](int min, int maxExclusive) { return random.Range(min, maxExclusive); });
}

void KeyObjectManager::SyncKeyObjects() {
    if (PlayerType::CurrentType() != VRPlayerType::Actor) return;
    StartRoutine(SendKeyPositionsOnceRegistered());
}

platform::Routine KeyObjectManager::SendKeyPositionsOnceRegistered() {
    // SyncKeyObjects may be called before the spawner has registered anything, so this polls once
    // per frame. The spawner hands over three slots even when some hold no key, so an empty list
    // means "not registered yet".
    while (mKeyObjects.empty()) {
        Log::Warning("waiting for key register");
        co_await platform::NextFrame();
    }
    // An empty slot (an area the author gave no key) travels as the zero vector.
    std::vector<Vec3> positions;
    for (auto& key : mKeyObjects) positions.push_back(key ? key->transform().position() : Vec3{0, 0, 0});
    if (ActorNetworkedData* data = ActorNetworkedData::Get()) data->SendKeyPositionsOverNetwork(positions);
}

void KeyObjectManager::SpawnKey(int keyNumber) {
    // Rejects numbers outside the list as well as slots that hold no key.
    if (keyNumber < 0 || keyNumber >= static_cast<int>(mKeyObjects.size()) || !mKeyObjects[static_cast<size_t>(keyNumber)]) {
        Log::Warning("no key chosen for slot " + std::to_string(keyNumber));
        return;
    }
    KeyObject* key = mKeyObjects[static_cast<size_t>(keyNumber)].get();
    key->gameObject().SetActive(true);
    key->KeyCode = Constants::LockName;
}

void KeyObjectManager::SpawnExit() {
    if (EndingObjectGrabbable* exit = mEndingObject.get()) exit->SetExitActive(true);
}

void KeyObjectManager::RegisterExit(EndingObjectGrabbable& exit) {
    mEndingObject.Reset(&exit);
    exit.SetExitActive(false);
}

void KeyObjectManager::ExitReached() {
    if (ActorNetworkedData* data = ActorNetworkedData::Get())
        data->SendEndingOverNetwork(ActorNetworkedData::GameEndState::ActorWon);
}

void KeyObjectManager::KeyObjectFound(KeyObject& key) {
    for (size_t i = 0; i < mKeyObjects.size(); ++i) {
        // A key that is not among the chosen ones matches no slot, so nothing is sent and no event
        // is raised.
        if (mKeyObjects[i].get() != &key) continue;
        if (ActorNetworkedData* data = ActorNetworkedData::Get())
            data->SendKeyStateOverNetwork(static_cast<int>(i), ActorNetworkedData::KeyState::Found);
        OnAnyKeyCollected.Invoke();
    }
}

KeyObject* KeyObjectManager::GetNearestKey(const Vec3& position) const {
    for (auto& key : AllKeys) {
        if (!key) continue;
        const Vec3 d = key->transform().position() - position;
        // Returns the first key in list order that lies within the tolerance on every axis,
        // without comparing distances. An offset of (0.2, 0.2, 0.2) matches although it is about
        // 0.35 long; (0.3, 0, 0) does not.
        if (std::abs(d.x) < cNearbyTolerance && std::abs(d.y) < cNearbyTolerance && std::abs(d.z) < cNearbyTolerance)
            return key.get();
    }
    Log::Error("No nearby keys found!");
    return nullptr;
}

void KeyObjectManager::EnableKeyAtPosition(const Vec3& position) {
    // Hiding all keys first leaves at most one visible, and none when no key matches the position.
    // The lookup still finds hidden keys because it goes through AllKeys.
    for (auto& key : AllKeys)
        if (key) key->gameObject().SetActive(false);
    if (KeyObject* key = GetNearestKey(position)) key->gameObject().SetActive(true);
}

void KeyObjectManager::Reset() {
    Log::Warning("resetting key data");
    // Only the slots are cleared; AllKeys and the exit stay as they are.
    mKeyObjects.clear();
}

// KeyObjectManager: the scenario's three keys. The environment scene's spawner registers the
// chosen keys; the VR device reports their positions, reveals them one at a time and counts a
// picked-up key as found; the Director's device shows the key being looked for, found by the
// position the VR device reported.
//
// The found-keys count is announced by the replicated actor state, which raises this manager's
// OnCollectedKeysChanged once per count per scenario.
#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "services/TelvoSingleton.h"
#include "world/keys/KeyObject.h"

class EndingObjectGrabbable;

class KeyObjectManager : public TelvoSingleton<KeyObjectManager> {
public:
    static constexpr int cNumberOfKeyObjects = 3;
    // The keys of a game are chosen and ordered from a generator of their own (Random::For), so
    // a seed places them the same wherever the game is played.
    static constexpr const char* cKeysRandom = "keys";
    // Tolerance on each axis when the Director looks a key up by position.
    static constexpr float cNearbyTolerance = 0.25f;

    platform::Event<int> OnCollectedKeysChanged;
    platform::Event<> OnAnyKeyCollected;
    std::vector<platform::Ref<KeyObject>> AllKeys;

    void RegisterKeyObjects(std::vector<platform::Ref<KeyObject>> keyObjects, bool shuffleKeys);
    void SyncKeyObjects();
    void SpawnKey(int keyNumber);
    // Opens the exit after the third key.
    void SpawnExit();
    // Keeps the scene's exit, shut; the exit registers itself when it is created.
    void RegisterExit(EndingObjectGrabbable& exit);
    void ExitReached();
    void KeyObjectFound(KeyObject& key);
    KeyObject* GetNearestKey(const platform::Vec3& position) const;
    void EnableKeyAtPosition(const platform::Vec3& position);
    void Reset();

    // The chosen keys in reveal order (a slot may be empty); empty before registration.
    const std::vector<platform::Ref<KeyObject>>& KeyObjects() const { return mKeyObjects; }

private:
    platform::Routine SendKeyPositionsOnceRegistered();

    std::vector<platform::Ref<KeyObject>> mKeyObjects;
    platform::Ref<EndingObjectGrabbable> mEndingObject;
};

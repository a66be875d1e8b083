/*
 * Sorts the scene's keys by area, picks those for the scenario's slots, hides them all and passes
 * both the choice and the full list to the KeyObjectManager. The keys are gathered before any is
 * hidden, since the search finds active ones only.
 */
#include "world/keys/KeyObjectSpawner.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "world/keys/KeyObjectManager.h"

CABIN_REGISTER_COMPONENT(KeyObjectSpawner);

using platform::Ref;

void KeyObjectSpawner::Start() {
    // Every active key of this scene, in the order the scene lists them.
    std::vector<KeyObject*> sceneKeys;
    if (platform::Scene* scene = gameObject().scene())
        for (platform::GameObject* root : scene->GetRootGameObjects())
            for (KeyObject* key : root->GetComponentsInChildren<KeyObject>()) sceneKeys.push_back(key);

    KeyObjectsData.clear();
    for (int area = 0; area < KeyObject::cLocationCount; ++area) {
        KeyObjectData record;
        // Records are added in area order, so index j below is also the area's number.
        record.Location = static_cast<KeyObject::Location>(area);
        for (KeyObject* key : sceneKeys)
            if (key->SpawnLocation == record.Location) record.Keys.emplace_back(key);
        KeyObjectsData.push_back(std::move(record));
    }

    // Starts as three empty slots; an area without keys leaves its slot empty.
    std::vector<Ref<KeyObject>> chosen(KeyObjectManager::cNumberOfKeyObjects);
    std::vector<Ref<KeyObject>> all;
    size_t fill = 0;
    for (size_t j = 0; j < KeyObjectsData.size(); ++j) {
        auto& keys = KeyObjectsData[j].Keys;
        if (keys.empty()) continue;
        if (_ShuffleKeys || _OrderSequentially) {
            // Draws one key from the area, so four keys give an index from 0 to 3. It goes into
            // the area's own slot, and the manager shuffles the slots afterwards if asked to.
            const int r = platform::Random::For(KeyObjectManager::cKeysRandom).Range(0, static_cast<int>(keys.size()));
            if (j < chosen.size()) chosen[j] = keys[static_cast<size_t>(r)];
        } else {
            // Takes keys in listed order until the slots are full: two in the first area and two
            // in the second fill the slots with both of the first and one of the second.
            for (auto& key : keys)
                if (fill < chosen.size()) chosen[fill++] = key;
        }
        for (auto& key : keys) {
            all.push_back(key);
            key->gameObject().SetActive(false);
        }
    }

    if (KeyObjectManager* manager = KeyObjectManager::Get()) {
        manager->RegisterKeyObjects(chosen, _ShuffleKeys);
        // Includes the keys that were not chosen, so that a position reported by the other device
        // can be matched to any of them.
        manager->AllKeys = std::move(all);
    }
}

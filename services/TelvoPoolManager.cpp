/*
 * Hands out and takes back prefab copies, with one pool per prefab, created on demand.
 * mInstanceLookup tells which pool a spawned copy belongs to, and mCopies tells whether a copy's
 * address still refers to a living object. Spawning, releasing and printing first sweep out the
 * copies destroyed elsewhere. Changes set mDirty, which makes Update print the pool status once
 * when LogStatus is on.
 */
#include "services/TelvoPoolManager.h"

#include <nlohmann/json.hpp>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

CABIN_REGISTER_COMPONENT(TelvoPoolManager);

namespace Log = platform::Log;

// Uses the name in the prefab's document, or its asset path when there is no string name.
std::string TelvoPoolManager::TemplateName(const platform::Prefab& prefab) {
    const auto& doc = prefab.document();
    if (doc.is_object() && doc.contains("name") && doc["name"].is_string()) return doc["name"].get<std::string>();
    return prefab.assetPath();
}

void TelvoPoolManager::Update() {
    if (!LogStatus || !mDirty) return;
    PrintStatus();
    // Cleared after printing, because the sweep inside PrintStatus can set the flag again and
    // would cause a second, identical report on the next frame.
    mDirty = false;
}

platform::GameObject* TelvoPoolManager::MakeCopy(const std::shared_ptr<platform::Prefab>& prefab) {
    platform::GameObject* copy = runtime().GetResources().Instantiate(*prefab, root.get());
    if (!copy) return nullptr;
    copy->SetActive(false);  // waits in the pool until spawned
    // Every copy must be recorded here, since DropDestroyed treats an address missing from mCopies
    // as destroyed.
    mCopies[copy] = copy;
    return copy;
}

void TelvoPoolManager::DropDestroyed() {
    // Decides by address and Ref alone and never dereferences the pointer it is given, which may
    // be dangling.
    auto gone = [this](platform::GameObject* copy) {
        auto it = mCopies.find(copy);
        return it == mCopies.end() || !it->second || it->second->IsPendingDestroy();
    };
    bool any = false;
    for (auto it = mCopies.begin(); it != mCopies.end(); ++it) any = any || !it->second || it->second->IsPendingDestroy();
    if (!any) return;
    // Pools are swept whether the copy was in use or free, so their totals shrink too: a pool of 3
    // that lost 1 reports 2.
    for (auto& [prefab, pool] : mPrefabLookup) pool->RemoveItems(gone);
    std::erase_if(mInstanceLookup, [&](const auto& entry) { return gone(entry.first); });
    std::erase_if(mCopies, [&](const auto& entry) { return gone(entry.first); });
    mDirty = true;
}

// The copies are made at once, inside the pool's constructor; a size of 0 or less gives an empty
// pool that grows on demand. A prefab that already has a pool keeps it, and the new size is
// ignored.
void TelvoPoolManager::WarmPool(const std::shared_ptr<platform::Prefab>& prefab, int size) {
    if (!prefab) return;
    if (mPrefabLookup.count(prefab)) {
        Log::Error("Pool for prefab " + TemplateName(*prefab) + " has already been created");
        return;
    }
    platform::Ref<TelvoPoolManager> self(this);
    // The pool keeps this factory for later growth, so the lambda holds the prefab alive and
    // checks that the manager still exists.
    auto factory = [self, prefab]() -> platform::GameObject* { return self ? self->MakeCopy(prefab) : nullptr; };
    mPrefabLookup[prefab] = std::make_unique<Pool>(factory, size);
    mDirty = true;
}

platform::GameObject* TelvoPoolManager::SpawnObject(const std::shared_ptr<platform::Prefab>& prefab) {
    return SpawnObject(prefab, {0, 0, 0}, platform::Math::Identity());
}

platform::GameObject* TelvoPoolManager::SpawnObject(const std::shared_ptr<platform::Prefab>& prefab,
                                                    const platform::Vec3& position, const platform::Quat& rotation) {
    if (!prefab) return nullptr;
    DropDestroyed();
    // An unwarmed prefab starts with one copy. Spawning a second while the first is out makes the
    // pool grow to 2.
    if (!mPrefabLookup.count(prefab)) WarmPool(prefab, 1);
    Pool* pool = mPrefabLookup[prefab].get();
    platform::GameObject* clone = pool->GetItem();
    if (!clone) return nullptr;
    // Placed while still inactive, so the copy does not become active at its previous position.
    clone->transform().SetPositionAndRotation(position, rotation);
    clone->SetActive(true);
    // The raw pool pointer stays valid because pools are never removed from mPrefabLookup.
    mInstanceLookup[clone] = pool;
    mDirty = true;
    return clone;
}

// The object is deactivated even when no pool claims it; releasing the same copy twice therefore
// only logs a warning the second time.
void TelvoPoolManager::ReleaseObject(platform::GameObject* clone) {
    if (!clone) return;
    DropDestroyed();
    clone->SetActive(false);
    auto it = mInstanceLookup.find(clone);
    if (it == mInstanceLookup.end()) {
        Log::Warning("No pool contains the object: " + clone->name());
        return;
    }
    it->second->ReleaseItem(clone);
    mInstanceLookup.erase(it);
    mDirty = true;
}

void TelvoPoolManager::PrintStatus() {
    DropDestroyed();
    for (const auto& [prefab, pool] : mPrefabLookup)
        Log::Info("Object Pool for Prefab: " + TemplateName(*prefab) + " In Use: " + std::to_string(pool->CountUsedItems()) +
                  " Total " + std::to_string(pool->Count()));
}

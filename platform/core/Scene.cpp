/*
 * Owns the root objects of a scene and handles adding, finding, handing over and destroying them.
 * Each root knows its slot in the vector, so it can be taken out without a search; the null hole
 * it leaves is counted and closed later. Code that activates or destroys objects runs with the
 * scene's runtime current.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

namespace platform {

Scene::Scene(Runtime& runtime, std::string name, int buildIndex, int handle)
    : mRuntime(runtime), mName(std::move(name)), mBuildIndex(buildIndex), mHandle(handle) {}

Scene::~Scene() { DestroyAll(); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(mRoots.size());
    for (auto& r : mRoots)
        if (r) out.push_back(r.get());
    return out;
}

// For "A/B/C" the root must be named A, and "B/C" is looked up below it. When several roots share
// the name, the search goes on to the next if the rest of the path is not found.
GameObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto& r : mRoots) {
        if (!r || r->name() != head) continue;
        if (slash == std::string_view::npos) return r.get();
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

void Scene::AddRoot(std::unique_ptr<GameObject> root) {
    GameObject* raw = root.get();
    raw->mParent = nullptr;
    raw->transform().PoseChanged();
    PushRoot(std::move(root));
    raw->SetSceneRecursive(this, mLoaded);
    Runtime::Scope scope(mRuntime);
    raw->RefreshActivation(true);
}

// Activation waits until all the roots are in the scene, so code run by activating the first can
// already find the last.
void Scene::AddRoots(std::vector<std::unique_ptr<GameObject>> roots) {
    std::vector<GameObject*> added;
    for (auto& root : roots) {
        GameObject* raw = root.get();
        raw->mParent = nullptr;
        raw->transform().PoseChanged();
        PushRoot(std::move(root));
        raw->SetSceneRecursive(this, mLoaded);
        added.push_back(raw);
    }
    Runtime::Scope scope(mRuntime);
    for (GameObject* raw : added) raw->RefreshActivation(true);
}

// Gives ownership to the caller, or null if the object is not a root of this scene. With four
// slots, the third hole triggers compaction.
std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* root) {
    const size_t slot = static_cast<size_t>(root->mRootSlot);
    if (root->mRootSlot < 0 || slot >= mRoots.size() || mRoots[slot].get() != root) return nullptr;
    auto owned = std::move(mRoots[slot]);
    root->mRootSlot = -1;
    ++mRootHoles;
    if (mRootHoles > mRoots.size() / 2) CompactRoots();
    return owned;
}

void Scene::PushRoot(std::unique_ptr<GameObject> root) {
    root->mRootSlot = static_cast<int32_t>(mRoots.size());
    mRoots.push_back(std::move(root));
}

std::vector<std::unique_ptr<GameObject>>& Scene::Roots() {
    CompactRoots();
    return mRoots;
}

void Scene::CompactRoots() {
    if (mRootHoles == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < mRoots.size(); ++r) {
        if (!mRoots[r]) continue;
        mRoots[r]->mRootSlot = static_cast<int32_t>(w);
        if (w != r) mRoots[w] = std::move(mRoots[r]);
        ++w;
    }
    mRoots.resize(w);
    mRootHoles = 0;
}

void Scene::DestroyAll() {
    Runtime::Scope scope(mRuntime);
    // Roots may destroy one another in their callbacks; take them one at a time from the back.
    for (;;) {
        // Trailing holes were counted when their roots were taken, so the count drops with each
        // one removed.
        while (!mRoots.empty() && !mRoots.back()) {
            mRoots.pop_back();
            --mRootHoles;
        }
        if (mRoots.empty()) break;
        GameObject* last = mRoots.back().get();
        last->DestroyNow();
        // Destroying may already have taken this root out or changed the vector, so it is popped
        // only if it is still at the back.
        if (!mRoots.empty() && mRoots.back().get() == last) mRoots.pop_back();
    }
    mRootHoles = 0;
    mLoaded = false;
}

}  // namespace platform

/*
 * Owns the root objects of one scene; objects further down are owned by their parents. A root
 * enters through AddRoot or AddRoots, which clear its parent, drop its cached world values, tell
 * its subtree about the scene and only then refresh activation. TakeRoot gives ownership back for
 * a move, and DestroyAll, also run by the destructor, destroys what is left.
 */
#include "platform/core/Scene.h"

#include <algorithm>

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
    for (auto& r : mRoots) out.push_back(r.get());
    return out;
}

GameObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto& r : mRoots) {
        if (r->name() != head) continue;
        if (slash == std::string_view::npos) return r.get();
        // A matching root that lacks the rest of the path does not end the search: with two roots
        // "A", "A/B" may be found under the second.
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

void Scene::AddRoot(std::unique_ptr<GameObject> root) {
    GameObject* raw = root.get();
    raw->mParent = nullptr;
    raw->transform().PoseChanged();
    mRoots.push_back(std::move(root));
    raw->SetSceneRecursive(this, mLoaded);
    Runtime::Scope scope(mRuntime);
    raw->RefreshActivation(true);
}

void Scene::AddRoots(std::vector<std::unique_ptr<GameObject>> roots) {
    std::vector<GameObject*> added;
    for (auto& root : roots) {
        GameObject* raw = root.get();
        raw->mParent = nullptr;
        raw->transform().PoseChanged();
        mRoots.push_back(std::move(root));
        raw->SetSceneRecursive(this, mLoaded);
        added.push_back(raw);
    }
    Runtime::Scope scope(mRuntime);
    // Walks the plain pointers instead of mRoots, which callbacks may grow or shrink meanwhile.
    for (GameObject* raw : added) raw->RefreshActivation(true);
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* root) {
    auto it = std::find_if(mRoots.begin(), mRoots.end(), [root](auto& p) { return p.get() == root; });
    if (it == mRoots.end()) return nullptr;
    auto owned = std::move(*it);
    mRoots.erase(it);
    return owned;
}

void Scene::DestroyAll() {
    Runtime::Scope scope(mRuntime);
    // Roots may destroy one another in their callbacks; take them one at a time from the back.
    while (!mRoots.empty()) {
        GameObject* last = mRoots.back().get();
        last->DestroyNow();
        // Callbacks may already have removed this root, so it is popped only if still at the back.
        if (!mRoots.empty() && mRoots.back().get() == last) mRoots.pop_back();
    }
    mLoaded = false;
}

}  // namespace platform

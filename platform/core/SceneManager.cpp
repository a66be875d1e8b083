/*
 * Queues scene loads and unloads and carries them out in the order asked when ProcessOperations
 * runs. LoadNow builds root objects from a scene file and hands them to a new Scene; UnloadNow
 * destroys a scene's objects before dropping the scene itself. LoadScene goes straight to LoadNow,
 * past the queue. mScenes owns the scenes in the order they were added, while mActive is a plain
 * pointer that has to be moved on when its scene goes.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <filesystem>

#include "platform/content/ObjectBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace platform {

SceneManager::SceneManager(Runtime& runtime) : mRuntime(runtime) {}
SceneManager::~SceneManager() { UnloadAll(); }

std::vector<std::string> SceneManager::BuildList() const {
    std::vector<std::string> names;
    const auto folder = mRuntime.ContentRoot() / "Scenes";
    std::error_code ec;
    // An empty content root is ruled out because the folder would then be the relative path
    // "Scenes", looked up in the working directory. A missing folder gives an empty list.
    if (mRuntime.ContentRoot().empty() || !std::filesystem::is_directory(folder, ec)) return names;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

int SceneManager::sceneCountInBuildSettings() const { return static_cast<int>(BuildList().size()); }

bool SceneManager::HasScene(std::string_view name) const {
    auto list = BuildList();
    return std::find(list.begin(), list.end(), name) != list.end();
}

AsyncOp SceneManager::LoadSceneAsync(std::string name, LoadSceneMode mode) {
    AsyncOp op = AsyncOp::Make();
    mPending.push_back({true, std::move(name), mode, op});
    return op;
}

AsyncOp SceneManager::UnloadSceneAsync(std::string name) {
    if (!GetSceneByName(name)) {
        // A queued load counts too: the queue runs in order, so if that load succeeds the scene is
        // there when its unload is reached.
        bool pendingLoad = std::any_of(mPending.begin(), mPending.end(), [&](auto& p) { return p.load && p.name == name; });
        if (!pendingLoad) {
            Log::Error("Scene to unload is invalid: " + name);
            return AsyncOp::Done(false, "not loaded");
        }
    }
    AsyncOp op = AsyncOp::Make();
    mPending.push_back({false, std::move(name), LoadSceneMode::Additive, op});
    return op;
}

void SceneManager::ProcessOperations() {
    // Operations asked for inside these callbacks wait for the next frame.
    std::vector<Pending> pending;
    pending.swap(mPending);
    for (auto& p : pending) {
        if (p.load) {
            std::string error;
            Scene* scene = LoadNow(p.name, p.mode, &error);
            p.op.Complete(scene != nullptr, error);
        } else {
            // Completes as failed when no scene has that name any more, as for the second of two
            // unloads queued for one scene.
            p.op.Complete(UnloadNow(p.name));
        }
    }
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    std::string error;
    // The error text is dropped because LoadNow has already reported it.
    return LoadNow(name, mode, &error);
}

Scene* SceneManager::CreateScene(const std::string& name) {
    // The scene has no place in the build list, hence -1; its handle comes from the same counter
    // as those of loaded scenes.
    auto scene = std::make_unique<Scene>(mRuntime, name, -1, mNextHandle++);
    scene->mLoaded = true;
    Scene* raw = scene.get();
    mScenes.push_back(std::move(scene));
    if (!mActive) mActive = raw;
    return raw;
}

Scene* SceneManager::LoadNow(const std::string& name, LoadSceneMode mode, std::string* error) {
    Runtime::Scope scope(mRuntime);
    const auto list = BuildList();
    auto it = std::find(list.begin(), list.end(), name);
    if (it == list.end()) {
        *error = "Scene '" + name + "' couldn't be loaded because it has not been added to the build settings";
        mRuntime.GetResources().ReportContentError(*error);
        return nullptr;
    }
    const auto file = mRuntime.ContentRoot() / "Scenes" / (name + ".json");
    ObjectBuilder builder(mRuntime);
    auto roots = builder.BuildSceneFile(file);
    if (!roots) {
        *error = builder.error();
        mRuntime.GetResources().ReportContentError(*error);
        return nullptr;
    }
    // Comes after the file has been built, so a failed Single load leaves the current scenes as
    // they were. UnloadAll also clears mActive, which makes the new scene the active one below; an
    // Additive load keeps an active scene that is already set.
    if (mode == LoadSceneMode::Single) UnloadAll();
    // The build index is the position in the sorted list: with "Arena" and "Lobby", "Lobby" gets
    // 1.
    auto scene = std::make_unique<Scene>(mRuntime, name, static_cast<int>(it - list.begin()), mNextHandle++);
    Scene* raw = scene.get();
    mScenes.push_back(std::move(scene));
    if (!mActive) mActive = raw;
    // Must precede AddRoots, which passes mLoaded down to the new objects and then wakes them. The
    // scene is already in mScenes, so an Awake can find it by name.
    raw->mLoaded = true;
    raw->AddRoots(std::move(*roots));
    return raw;
}

bool SceneManager::UnloadNow(const std::string& name) {
    auto it = std::find_if(mScenes.begin(), mScenes.end(), [&](auto& s) { return s->name() == name; });
    if (it == mScenes.end()) return false;
    Runtime::Scope scope(mRuntime);
    Scene* raw = it->get();
    raw->DestroyAll();
    // Looked up again, by address, because callbacks in DestroyAll may add scenes and so
    // invalidate the old iterator.
    it = std::find_if(mScenes.begin(), mScenes.end(), [&](auto& s) { return s.get() == raw; });
    std::unique_ptr<Scene> owned = std::move(*it);
    mScenes.erase(it);
    // The earliest remaining scene takes over: with A, B, C loaded and A active, unloading A makes
    // B active.
    if (mActive == raw) mActive = mScenes.empty() ? nullptr : mScenes.front().get();
    return true;
}

void SceneManager::UnloadAll() {
    while (!mScenes.empty()) UnloadNow(mScenes.back()->name());
    mActive = nullptr;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded()) return false;
    mActive = scene;
    return true;
}

Scene* SceneManager::GetSceneAt(int index) const {
    if (index < 0 || index >= sceneCount()) return nullptr;
    return mScenes[static_cast<size_t>(index)].get();
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (auto& s : mScenes)
        if (s->name() == name) return s.get();
    return nullptr;
}

void SceneManager::MoveGameObjectToScene(GameObject* object, Scene* scene) {
    // Children are refused, since they can only change scene along with their root.
    if (!object || !scene || object->parent() || object->scene() == scene) return;
    Scene* from = object->scene();
    if (!from) return;
    auto owned = from->TakeRoot(object);
    // TakeRoot leaves the object still pointing at its old scene; AddRoot sets the new one for the
    // whole subtree.
    if (owned) scene->AddRoot(std::move(owned));
}

}  // namespace platform

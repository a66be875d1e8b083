// SceneManager: the device's loaded scenes. Loads and unloads are asynchronous: they complete
// in the scene phase at the end of the frame they were asked in, so a routine awaiting the
// operation resumes the next frame. The build list is the set of scene files in the content
// folder's Scenes/, sorted by name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AsyncOperation.h"

namespace platform {

class Runtime;
class Scene;
class GameObject;

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    explicit SceneManager(Runtime& runtime);
    ~SceneManager();

    AsyncOp LoadSceneAsync(std::string name, LoadSceneMode mode = LoadSceneMode::Additive);
    AsyncOp UnloadSceneAsync(std::string name);
    // Loads at once (tools and tests). Returns the scene, or nullptr after logging the error.
    Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);
    // An empty scene made by code.
    Scene* CreateScene(const std::string& name);

    Scene* GetActiveScene() const { return mActive; }
    bool SetActiveScene(Scene* scene);
    int sceneCount() const { return static_cast<int>(mScenes.size()); }
    Scene* GetSceneAt(int index) const;
    // nullptr when no loaded scene has that name.
    Scene* GetSceneByName(std::string_view name) const;
    int sceneCountInBuildSettings() const;
    std::vector<std::string> BuildList() const;
    bool HasScene(std::string_view name) const;

    void MoveGameObjectToScene(GameObject* object, Scene* scene);

    // Frame phase: completes the operations asked for so far.
    void ProcessOperations();
    void UnloadAll();

private:
    struct Pending {
        bool load;
        std::string name;
        LoadSceneMode mode;
        AsyncOp op;
    };
    Scene* LoadNow(const std::string& name, LoadSceneMode mode, std::string* error);
    bool UnloadNow(const std::string& name);

    Runtime& mRuntime;
    std::vector<std::unique_ptr<Scene>> mScenes;
    std::vector<Pending> mPending;
    Scene* mActive = nullptr;
    int mNextHandle = 1;
};

}  // namespace platform

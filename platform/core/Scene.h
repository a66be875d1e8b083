// Scene: a loaded set of root objects. Scenes are loaded and unloaded by name through the
// SceneManager; one of them is the active scene, where new objects are created.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GameObject;
class Runtime;

class Scene {
public:
    Scene(Runtime& runtime, std::string name, int buildIndex, int handle);
    ~Scene();

    const std::string& name() const { return mName; }
    int buildIndex() const { return mBuildIndex; }
    int handle() const { return mHandle; }
    bool isLoaded() const { return mLoaded; }
    int rootCount() const { return static_cast<int>(mRoots.size() - mRootHoles); }
    std::vector<GameObject*> GetRootGameObjects() const;
    // Object by path from a root ("Root/Child"), active or not.
    GameObject* Find(std::string_view path) const;

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    friend class Runtime;
    friend class Resources;

    void AddRoot(std::unique_ptr<GameObject> root);
    // A loaded file's roots: all of them are in the scene before the first one wakes, so a
    // component may look up the whole scene in its Awake.
    void AddRoots(std::vector<std::unique_ptr<GameObject>> roots);
    std::unique_ptr<GameObject> TakeRoot(GameObject* root);
    void PushRoot(std::unique_ptr<GameObject> root);
    // The roots in order, without holes (for code that indexes them).
    std::vector<std::unique_ptr<GameObject>>& Roots();
    void CompactRoots();
    void DestroyAll();

    Runtime& mRuntime;
    std::string mName;
    int mBuildIndex;
    int mHandle;
    bool mLoaded = false;
    // A taken root leaves a hole (each root knows its slot), closed when half the slots are
    // holes or when the order is read by index: destroying many roots costs each one O(1).
    std::vector<std::unique_ptr<GameObject>> mRoots;
    size_t mRootHoles = 0;
};

}  // namespace platform

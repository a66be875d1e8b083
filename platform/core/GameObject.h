// GameObject: a named node of a scene with a tag, a layer, an active switch, one Transform
// and its components. It owns its children and components; its scene owns the root objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/TypeCast.h"

namespace platform {

class Component;
class Transform;
class Scene;
class Runtime;

template <class T>
constexpr uint8_t ComponentCallbacksOf();

class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new active object under parent (or a root of the current runtime's active scene).
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // Finds an active object by path from a scene root ("Root/Child") in any loaded scene.
    static GameObject* Find(std::string_view path);

    Transform& transform() const { return *mTransform; }
    Scene* scene() const { return mScene; }
    Runtime& runtime() const { return *mRuntime; }

    const std::string& tag() const { return mTag; }
    void SetTag(std::string tag) { mTag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return mTag == tag; }
    int layer() const { return mLayer; }
    void SetLayer(int layer);

    bool activeSelf() const { return mActiveSelf; }
    bool activeInHierarchy() const { return mActiveInHierarchy; }
    void SetActive(bool active);

    template <class T>
    T* AddComponent() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        Attach(std::move(owned), ComponentCallbacksOf<T>());
        return raw;
    }
    // For factories that know the class only at run time (the content loader).
    Component* AddComponent(std::unique_ptr<Component> component, uint8_t callbacks);

    template <class T>
    T* GetComponent() const {
        for (auto& c : mComponents)
            if (auto* t = FastCast<T>(c.get()); t && !IsDead(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : mComponents)
            if (auto* t = FastCast<T>(c.get()); t && !IsDead(c.get())) out.push_back(t);
        return out;
    }
    // f(T&) for each live component that is a T, in order, without collecting them first.
    template <class T, class F>
    void ForEachComponent(F&& f) const {
        for (auto& c : mComponents)
            if (auto* t = FastCast<T>(c.get()); t && !IsDead(c.get())) f(*t);
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !mActiveInHierarchy && mAttached) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : mChildren)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->mParent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return mChildren; }
    GameObject* parent() const { return mParent; }
    // "Root/Child/This".
    std::string Path() const;

private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class Component;
    friend class Runtime;
    friend class ObjectBuilder;
    friend class Resources;

    GameObject(Runtime& runtime, std::string name);
    static std::unique_ptr<GameObject> MakeDetached(Runtime& runtime, std::string name);

    void Attach(std::unique_ptr<Component> component, uint8_t callbacks);
    // Takes a detached object as this object's last child and delivers its lifecycle.
    GameObject* AdoptChild(std::unique_ptr<GameObject> child);
    static bool IsDead(const Component* c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !mActiveInHierarchy && mAttached) return;
        for (auto& c : mComponents)
            if (auto* t = FastCast<T>(c.get()); t && !IsDead(c.get())) out.push_back(t);
        for (auto& child : mChildren) child->CollectInChildren<T>(out, includeInactive);
    }

    // Recomputes activeInHierarchy below this object and delivers Awake/OnEnable/OnDisable.
    void RefreshActivation(bool parentActive);
    void SetSceneRecursive(Scene* scene, bool attached);
    void DestroyNow() override;
    // Delivers OnDisable/OnDestroy over the subtree and cuts every reference to it.
    void TearDownSubtree();
    void DestroyComponentNow(Component* component);
    void CompactComponents();

    Runtime* mRuntime;
    Scene* mScene = nullptr;
    GameObject* mParent = nullptr;
    Transform* mTransform = nullptr;
    std::vector<std::unique_ptr<Component>> mComponents;
    std::vector<std::unique_ptr<GameObject>> mChildren;
    std::string mTag = "Untagged";
    int mLayer = 0;
    int32_t mRootSlot = -1;  // index in its scene's roots while it is one
    bool mActiveSelf = true;
    bool mActiveInHierarchy = false;
    bool mAttached = false;  // part of a loaded scene: lifecycle calls are delivered
    bool mTearingDown = false;
};

}  // namespace platform

#include "platform/core/Component.h"

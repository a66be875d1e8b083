/*
 * Links scene nodes to their owners, delivers lifecycle callbacks to components and takes whole
 * subtrees apart. AdoptChild and SetActive both end in RefreshActivation, which works out the
 * active state and passes it down to the children. A callback can re-enter this code, so the state
 * flags are written before each call and read again afterwards. Dead components stay listed until
 * CompactComponents, and a destroyed node taken from its owner goes to the runtime instead of
 * being freed on the spot.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

namespace platform {

GameObject::GameObject(Runtime& runtime, std::string name) : mRuntime(&runtime) {
    mName = std::move(name);
    auto transform = std::make_unique<Transform>();
    mTransform = transform.get();
    transform->mGameObject = this;
    transform->mAwoken = true;
    mComponents.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

std::unique_ptr<GameObject> GameObject::MakeDetached(Runtime& runtime, std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(runtime, std::move(name)));
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Runtime* rt = parent ? &parent->gameObject().runtime() : Runtime::Current();
    if (!rt) return nullptr;
    Runtime::Scope scope(*rt);
    auto owned = MakeDetached(*rt, std::move(name));
    GameObject* raw = owned.get();
    if (parent) {
        parent->gameObject().AdoptChild(std::move(owned));
    } else {
        SceneManager& sm = rt->GetSceneManager();
        Scene* scene = sm.GetActiveScene();
        if (!scene) scene = sm.CreateScene("Untitled");
        scene->AddRoot(std::move(owned));
    }
    return raw;
}

GameObject* GameObject::Find(std::string_view path) {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    SceneManager& sm = rt->GetSceneManager();
    for (int i = 0; i < sm.sceneCount(); ++i)
        if (GameObject* go = sm.GetSceneAt(i)->Find(path); go && go->activeInHierarchy()) return go;
    return nullptr;
}

GameObject* GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->mParent = this;
    raw->transform().PoseChanged();
    mChildren.push_back(std::move(child));
    Runtime::Scope scope(*mRuntime);
    // RefreshActivation reads mAttached, so the scene and the flag must reach the whole subtree
    // first; the other way round, a child joining a loaded scene would count as inactive and get
    // no Awake.
    raw->SetSceneRecursive(mScene, mAttached);
    raw->RefreshActivation(mActiveInHierarchy);
    return raw;
}

std::string GameObject::Path() const {
    return mParent ? mParent->Path() + "/" + mName : mName;
}

bool GameObject::IsDead(const Component* c) { return c->mDestroyed; }

void GameObject::SetLayer(int layer) {
    if (mLayer == layer) return;
    mLayer = layer;
    mTransform->MarkMoved();  // the physics filters by layer
}

void GameObject::SetActive(bool active) {
    if (mActiveSelf == active) return;
    mActiveSelf = active;
    Runtime::Scope scope(*mRuntime);
    // A root counts as having an active parent. Under an inactive parent, SetActive(true) still
    // computes false, so nothing is delivered until the parent's own activation walks down here.
    RefreshActivation(mParent ? mParent->mActiveInHierarchy : true);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component, uint8_t callbacks) {
    Component* raw = component.get();
    Attach(std::move(component), callbacks);
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component, uint8_t callbacks) {
    Component* c = component.get();
    c->mGameObject = this;
    c->mCallbacks = callbacks;
    mComponents.push_back(std::move(component));
    if (!mActiveInHierarchy) return;
    Runtime::Scope scope(*mRuntime);
    c->mAwoken = true;
    c->Awake();
    // Awake may have disabled or destroyed the component or switched the object. If it turned the
    // object off and on again, the nested RefreshActivation has already made c live, and the mLive
    // test prevents a second OnEnable.
    if (c->mEnabled && !c->mLive && mActiveInHierarchy && !c->mDestroyed) {
        c->mLive = true;
        mRuntime->ComponentWentLive(c);
        c->OnEnable();
    }
}

// Components are visited only when this object's own state changes; without a change the children
// are still walked. Awake comes once in a component's life, while mLive keeps OnEnable and
// OnDisable alternating.
void GameObject::RefreshActivation(bool parentActive) {
    const bool now = mAttached && parentActive && mActiveSelf && !mTearingDown;
    if (now != mActiveInHierarchy) {
        mActiveInHierarchy = now;
        // Index loops: callbacks may add components.
        for (size_t i = 0; i < mComponents.size(); ++i) {
            Component* c = mComponents[i].get();
            if (c->mDestroyed || c == mTransform) continue;
            if (now) {
                if (!c->mAwoken) {
                    c->mAwoken = true;
                    c->Awake();
                }
                if (c->mEnabled && !c->mLive && mActiveInHierarchy && !c->mDestroyed) {
                    c->mLive = true;
                    mRuntime->ComponentWentLive(c);
                    c->OnEnable();
                }
            } else {
                if (c->mLive) {
                    c->mLive = false;
                    mRuntime->ComponentLeft(c);
                    c->OnDisable();
                }
                // Outside the mLive test, so the routines of a disabled component stop as well.
                mRuntime->StopRoutinesOf(c);
            }
            if (mTearingDown || mActiveInHierarchy != now) return;  // a callback destroyed or flipped us
        }
    }
    // A snapshot: children may destroy themselves; their memory lives until the destroy phase.
    std::vector<GameObject*> children;
    children.reserve(mChildren.size());
    for (auto& child : mChildren) children.push_back(child.get());
    for (GameObject* child : children) {
        if (mTearingDown) return;
        if (!child->mTearingDown && child->mParent == this) child->RefreshActivation(mActiveInHierarchy);
    }
}

void GameObject::SetSceneRecursive(Scene* scene, bool attached) {
    mScene = scene;
    mAttached = attached;
    for (auto& child : mChildren) child->SetSceneRecursive(scene, attached);
}

// The order matters: the component is marked dead first, so GetComponent already misses it during
// its last callbacks, while Refs to it stay readable until the anchor is released after them. One
// that never awoke gets no OnDestroy.
void GameObject::DestroyComponentNow(Component* c) {
    Runtime::Scope scope(*mRuntime);
    c->mDestroyed = true;
    if (c->mLive) {
        c->mLive = false;
        mRuntime->ComponentLeft(c);
        c->OnDisable();
    }
    if (c->mAwoken) c->OnDestroy();
    mRuntime->ComponentDestroyed(c);
    c->ReleaseAnchor();
    mRuntime->QueueCompact(this);  // stays in the list, marked dead, until the destroy phase
}

// The Transform stays even when marked dead, because mTransform is a raw pointer to it and
// transform() dereferences that unchecked.
void GameObject::CompactComponents() {
    std::erase_if(mComponents, [](auto& c) { return c->mDestroyed && !dynamic_cast<Transform*>(c.get()); });
}

void GameObject::DestroyNow() {
    if (mTearingDown) return;
    Runtime::Scope scope(*mRuntime);
    mTearingDown = true;
    // OnDisable across the subtree first, as a deactivation would.
    if (mActiveInHierarchy) RefreshActivation(false);
    TearDownSubtree();
    // Keeps the object alive once it leaves its owner's list; otherwise the erase would free it
    // while its own method is running. A detached object has neither parent nor scene, so self
    // stays empty.
    std::unique_ptr<GameObject> self;
    if (mParent) {
        auto& siblings = mParent->mChildren;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
        if (it != siblings.end()) {
            self = std::move(*it);
            siblings.erase(it);
        }
    } else if (mScene) {
        self = mScene->TakeRoot(this);
    }
    if (self) mRuntime->Bury(std::move(self));
}

// Children go first and release their anchors on the way, so in a parent's OnDestroy a Ref to a
// child already reads as null, while a Ref to the parent still works until the last line.
// DestroyNow on a node already reached returns at once.
void GameObject::TearDownSubtree() {
    mTearingDown = true;
    mActiveInHierarchy = false;
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->TearDownSubtree();
    for (size_t i = 0; i < mComponents.size(); ++i) {
        Component* c = mComponents[i].get();
        if (c->mDestroyed) continue;
        c->mDestroyed = true;
        if (c->mLive) {
            c->mLive = false;
            mRuntime->ComponentLeft(c);
            c->OnDisable();
        }
        if (c->mAwoken && c != mTransform) c->OnDestroy();
        mRuntime->ComponentDestroyed(c);
        c->ReleaseAnchor();
    }
    ReleaseAnchor();
}

}  // namespace platform

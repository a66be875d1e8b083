// Component: one behaviour on a GameObject. The lifecycle arrives through these virtuals, in
// this order: Awake (once, when the object is first active), OnEnable, Start (once, before the
// first Update), then per frame FixedUpdate / Update / LateUpdate while enabled and active,
// OnDisable when disabled or deactivated, OnDestroy once at the end. Routines started on a
// component stop when its object is deactivated or destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

class GameObject;
class Transform;
class Runtime;
class Collider;
struct Collision;

class Component : public Object {
public:
    // Which per-frame callbacks a class overrides; computed once per class at creation.
    enum CallbackBits : uint8_t { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4 };

    ~Component() override;

    GameObject& gameObject() const { return *mGameObject; }
    Transform& transform() const;
    Runtime& runtime() const;

    bool enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics messages, delivered in the fixed step to the components of both objects.
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}

    // Runs the routine at once up to its first wait; it belongs to this component from then on.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

    // Content fields; every subclass with author-set fields declares its own, calling its base.
    template <class V>
    void Fields(V&) {}

    // The registered type name ("StateMachine"), or "Component" for unregistered classes.
    const char* TypeName() const;

private:
    friend class GameObject;
    friend class Runtime;
    friend class ObjectBuilder;
    void DestroyNow() override;

    GameObject* mGameObject = nullptr;
    bool mEnabled = true;
    bool mAwoken = false;
    bool mStarted = false;
    bool mLive = false;         // OnEnable delivered, not yet OnDisable
    bool mStartQueued = false;
    bool mDestroyed = false;
    uint8_t mCallbacks = 0;
    int32_t mSlots[3] = {-1, -1, -1};  // indices in the runtime's update lists
    int32_t mStartSlot = -1;           // index in the runtime's start queue while queued
};

// Game code derives from Behaviour; the name says "has an enabled switch and per-frame calls".
class Behaviour : public Component {};

template <class T>
constexpr uint8_t ComponentCallbacksOf() {
    uint8_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= Component::kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) bits |= Component::kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= Component::kLateUpdate;
    return bits;
}

}  // namespace platform

#include "platform/core/GameObject.h"

inline platform::Transform& platform::Component::transform() const { return mGameObject->transform(); }
inline platform::Runtime& platform::Component::runtime() const { return mGameObject->runtime(); }

template <class T>
T* platform::Component::GetComponent() const {
    return mGameObject->GetComponent<T>();
}

// TelvoSingleton<T>: base of the manager components of which one instance exists per device.
// The first instance registers itself; a second one is resolved by the duplicate rules: by
// default the new component is destroyed at once and the registered one stays.
// Subclasses that have their own Awake/OnDestroy call these first.
#pragma once

#include <typeindex>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"

class TelvoSingletonBase : public platform::Behaviour {
public:
    enum class DestroyPatton { Component = 0, SceneObject = 1 };
    enum class DestroyTarget { OldObject = 0, NewObject = 1 };

    DestroyPatton _DuplicateConflictRule = DestroyPatton::Component;
    DestroyTarget _DuplicateDestroyTarget = DestroyTarget::NewObject;

    template <class V>
    void Fields(V& v) {
        v("_DuplicateConflictRule", _DuplicateConflictRule);
        v("_DuplicateDestroyTarget", _DuplicateDestroyTarget);
    }

protected:
    // The creation and destruction steps, for the class registered under `type`.
    void RegisterSingleton(std::type_index type);
    void UnregisterSingleton(std::type_index type);
};

CABIN_ENUM_NAMES(TelvoSingletonBase::DestroyPatton, {TelvoSingletonBase::DestroyPatton::Component, "Component"},
                 {TelvoSingletonBase::DestroyPatton::SceneObject, "SceneObject"});
CABIN_ENUM_NAMES(TelvoSingletonBase::DestroyTarget, {TelvoSingletonBase::DestroyTarget::OldObject, "OldObject"},
                 {TelvoSingletonBase::DestroyTarget::NewObject, "NewObject"});

template <class T>
class TelvoSingleton : public TelvoSingletonBase {
public:
    // The registered instance of the current device, or nullptr.
    static T* Get() {
        platform::Runtime* rt = platform::Runtime::Current();
        if (!rt) return nullptr;
        return static_cast<T*>(rt->FindSingleton(std::type_index(typeid(T))));
    }

    void Awake() override { RegisterSingleton(std::type_index(typeid(T))); }
    void OnDestroy() override { UnregisterSingleton(std::type_index(typeid(T))); }
};

/*
 * Keeps one component per type in the runtime's registry and settles the clash when a second one
 * wakes.
 */
#include "services/TelvoSingleton.h"

#include "platform/core/GameObject.h"

void TelvoSingletonBase::RegisterSingleton(std::type_index type) {
    platform::Runtime& rt = runtime();
    platform::Component* registered = rt.FindSingleton(type);
    if (!registered) {
        rt.SetSingleton(type, this);
        return;
    }
    platform::Component* chosen = this;
    if (_DuplicateDestroyTarget == DestroyTarget::OldObject) {
        chosen = registered;
        // Swapped before the destruction, so the old component's UnregisterSingleton no longer
        // finds itself registered and leaves the new entry alone.
        rt.SetSingleton(type, this);
    }
    platform::Object* target = chosen;
    if (_DuplicateConflictRule == DestroyPatton::SceneObject) target = &chosen->gameObject();
    // This may destroy the component whose method is running, so it has to stay the last step.
    platform::Object::DestroyImmediate(target);
}

void TelvoSingletonBase::UnregisterSingleton(std::type_index type) {
    platform::Runtime& rt = runtime();
    rt.GetResources().UnloadUnusedAssets();
    if (rt.FindSingleton(type) == this) rt.SetSingleton(type, nullptr);
}

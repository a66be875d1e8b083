/*
 * Switches a component on and off, and passes routine and destruction requests to the runtime or
 * the owning object. mEnabled records what was asked for, while mLive records whether OnEnable has
 * been delivered without its OnDisable.
 */
#include "platform/core/Component.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

namespace platform {

Component::~Component() = default;


bool Component::isActiveAndEnabled() const { return mEnabled && mLive; }

void Component::SetEnabled(bool enabled) {
    if (mEnabled == enabled || mDestroyed) return;
    mEnabled = enabled;
    // On an inactive or not yet awoken object only the flag changes; no callback is sent from
    // here.
    if (!mGameObject || !mGameObject->activeInHierarchy() || !mAwoken) return;
    Runtime::Scope scope(runtime());
    if (enabled && !mLive) {
        // Set before OnEnable, so a SetEnabled(false) made inside that callback sees a live
        // component and delivers OnDisable.
        mLive = true;
        runtime().ComponentWentLive(this);
        OnEnable();
    } else if (!enabled && mLive) {
        mLive = false;
        runtime().ComponentLeft(this);
        OnDisable();
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    // A component on its way out (a scene closing, a hand letting go as it goes) starts nothing.
    if (mDestroyed) return 0;
    if (!mGameObject->activeInHierarchy()) {
        Log::Error("Routine couldn't be started because the game object '" + mGameObject->name() +
                   "' is inactive!");
        return 0;
    }
    return runtime().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { runtime().StopRoutine(id); }
void Component::StopAllRoutines() { runtime().StopRoutinesOf(this); }

const char* Component::TypeName() const {
    // typeid(*this) yields the most derived class, because Component is polymorphic.
    const char* name = TypeRegistry::NameOf(typeid(*this));
    return name ? name : "Component";
}

void Component::DestroyNow() {
    if (mDestroyed) return;
    if (dynamic_cast<Transform*>(this)) {
        Log::Error("Can't destroy Transform component of '" + mGameObject->name() +
                   "'. Destroy the GameObject instead.");
        return;
    }
    mGameObject->DestroyComponentNow(this);
}

}  // namespace platform

/*
 * Ties a scene object to its trigger id, keeps its starting pose and polls its renderer for nodes
 * that wait on visibility. Awake reads the renderer and pose from the root, then registers; Start
 * tries again if no manager was there yet. Update runs a pending callback once its condition
 * holds.
 */
#include "triggers/TriggerObject.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "triggers/TriggerController.h"
#include "triggers/TriggerObjectReferenceManager.h"

CABIN_REGISTER_COMPONENT(TriggerObject);

namespace Log = platform::Log;

platform::GameObject* TriggerObject::GetRoot() const { return _Root ? _Root.get() : &gameObject(); }

void TriggerObject::Awake() {
    platform::GameObject* root = GetRoot();
    mRenderer = root->GetComponent<platform::Renderer>();
    mInitialPosition = root->transform().position();
    mInitialRotation = root->transform().rotation();
    Register();
}

// A scene loaded before the managers' scene registers on its first frame instead.
void TriggerObject::Start() {
    if (!mRegistered) Register();
    if (!mRegistered) Log::Warning("TriggerObject [" + _Id + "]: no trigger controller to register with");
}

void TriggerObject::Register() {
    TriggerController* controller = TriggerController::Get();
    TriggerObjectReferenceManager* objects = controller ? controller->ObjectReferenceManager() : nullptr;
    if (!objects) return;
    objects->CreateObjectReference(_Id, *this);
    // Set even if the manager refuses the id as taken, so Start neither retries nor warns in that
    // case.
    mRegistered = true;
}

void TriggerObject::StopScares() {
    StopAllRoutines();
    mOutOfView = nullptr;
    mInView = nullptr;
}

void TriggerObject::Update() {
    // Without a renderer on the root, pending view waits don't finish.
    if (!mRenderer) return;
    // While an out-of-view wait is pending, an in-view wait isn't checked.
    if (mOutOfView) {
        Log::Info("Waiting for Trigger to become invisible");
        if (!mRenderer->isVisible()) {
            // Cleared before the call, since the callback may lead to a node that sets a new wait
            // on this object; clearing afterwards would drop it.
            auto callback = std::move(mOutOfView);
            mOutOfView = nullptr;
            callback();
        }
    } else if (mInView) {
        Log::Info("Waiting for Trigger to become visible");
        if (mRenderer->isVisible()) {
            auto callback = std::move(mInView);
            mInView = nullptr;
            callback();
        }
    }
}

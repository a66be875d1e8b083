/*
 * Awake shuts the exit collider and registers with the key manager. A later SetExitActive(true)
 * enables the collider, and the first Player-tagged collider to enter it is passed on through
 * ExitReached.
 */
#include "world/actor/EndingObjectGrabbable.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "util/Tags.h"
#include "world/keys/KeyObjectManager.h"

CABIN_REGISTER_COMPONENT(EndingObjectGrabbable);

void EndingObjectGrabbable::Awake() {
    if (exitCollider) exitCollider->SetEnabled(false);
    if (KeyObjectManager* keys = KeyObjectManager::Get()) keys->RegisterExit(*this);
    SetExitActive(false);
}

void EndingObjectGrabbable::SetExitActive(bool active) {
    if (exitCollider) exitCollider->SetEnabled(active);
    if (!active) return;
    for (auto& blocker : disableObjects) {
        if (!blocker) continue;
        platform::Log::Info("Disabling " + blocker->name());
        blocker->SetActive(false);
    }
}

// Without a collider the exit reads as closed, even after SetExitActive(true) has hidden the
// blockers.
bool EndingObjectGrabbable::IsExitActive() const { return exitCollider && exitCollider->enabled(); }

void EndingObjectGrabbable::OnTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().CompareTag(Tags::Player)) return;
    if (KeyObjectManager* keys = KeyObjectManager::Get()) keys->ExitReached();
}

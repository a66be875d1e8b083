/*
 * Keeps a padlock's locked flag and the visibility of its object in step. A key touching it offers
 * its code to TryUnlock, and a match raises OnUnlock, whose handler from Awake clears the flag and
 * hides the object.
 */
#include "world/doors/LockObject.h"

#include "common/PlayerType.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "util/Tags.h"
#include "world/keys/KeyObject.h"

CABIN_REGISTER_COMPONENT(LockObject);

namespace Log = platform::Log;

void LockObject::Awake() {
    mUnlocked = OnUnlock.Add([this] {
        mIsLocked = false;
        gameObject().SetActive(false);
    });
    // The Director's copy keeps the padlocks as authored: locks are not sent over the network.
    if (PlayerType::CurrentType() == VRPlayerType::Actor && !mIsLocked) gameObject().SetActive(false);
}

void LockObject::OnTriggerEnter(platform::Collider& other) {
    if (!mIsLocked || !other.gameObject().CompareTag(Tags::VrObject)) return;
    KeyObject* key = other.gameObject().GetComponentInParent<KeyObject>();
    if (!key) return;
    // The key is told only after its code matched, so a wrong key is left as it was.
    if (TryUnlock(key->KeyCode)) key->OnUnlock(*this);
}

void LockObject::Lock(const std::string& keyCode) {
    mCurrentKeycode = keyCode;
    mIsLocked = true;
    gameObject().SetActive(true);
}

bool LockObject::TryUnlock(const std::string& keyCode) {
    if (!mIsLocked) return false;
    Log::Warning("trying to unlock with code " + keyCode + " (my code: " + mCurrentKeycode + ")");
    if (keyCode != mCurrentKeycode) return false;
    // The flag is not changed here but in the handler added in Awake, together with any outside
    // listeners.
    OnUnlock.Invoke();
    return true;
}

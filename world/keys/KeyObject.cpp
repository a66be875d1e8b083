/*
 * Uses up a key that opened a lock, through its item's Delete when it has one, otherwise by
 * destroying the GameObject directly.
 */
#include "world/keys/KeyObject.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "world/keys/KeyObjectGrabbable.h"

CABIN_REGISTER_COMPONENT(KeyObject);

void KeyObject::OnUnlock(LockObject&) {
    if (auto* item = GetComponent<KeyObjectGrabbable>()) {
        item->Delete();
        return;
    }
    platform::Object::Destroy(&gameObject());
}

/*
 * Adds the found report and the outline to ItemObject's grab handling. Torch triggers switch the
 * outline until the first grab locks it on; nothing here unlocks it again.
 */
#include "world/keys/KeyObjectGrabbable.h"

#include "platform/content/Registry.h"
#include "platform/physics/Collider.h"
#include "util/Layers.h"
#include "world/keys/KeyObjectManager.h"

CABIN_REGISTER_COMPONENT(KeyObjectGrabbable);

void KeyObjectGrabbable::Start() {
    ItemObject::Start();
    // Without a KeyObject beside it the item can still be grabbed, but no find is reported.
    mKeyObject = GetComponent<KeyObject>();
    ShowOutline(false);
}

void KeyObjectGrabbable::GrabBegin(platform::Grabber& hand, platform::Collider& grabPoint) {
    ItemObject::GrabBegin(hand, grabPoint);
    // Runs at every grab, a repeated one included.
    if (KeyObjectManager* manager = KeyObjectManager::Get(); manager && mKeyObject) manager->KeyObjectFound(*mKeyObject);
    ShowOutline(true);
    mOutlineLocked = true;
}

void KeyObjectGrabbable::OnTriggerEnter(platform::Collider& other) {
    if (mOutlineLocked || other.gameObject().layer() != Layers::Torch) return;
    ShowOutline(true);
}

// The physics world also reports the leave when the beam's collider goes away while inside.
void KeyObjectGrabbable::OnTriggerExit(platform::Collider& other) {
    // Once the key has been grabbed, the beam leaving it must not hide the outline.
    if (mOutlineLocked || other.gameObject().layer() != Layers::Torch) return;
    ShowOutline(false);
}

void KeyObjectGrabbable::ShowOutline(bool show) {
    if (_Outline) _Outline->SetActive(show);
}

// KeyObjectGrabbable: the key as an item of the VR player. Picking it up counts it as found; its
// outline shows while the torch beam is on it, and stays on once the key has been taken.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "world/items/ItemObject.h"
#include "world/keys/KeyObject.h"

class KeyObjectGrabbable : public TelvoStudios::ItemSystem::ItemObject {
public:
    platform::Ref<platform::GameObject> _Outline;

    template <class V>
    void Fields(V& v) {
        ItemObject::Fields(v);
        v("_Outline", _Outline);
    }

    void Start() override;
    void GrabBegin(platform::Grabber& hand, platform::Collider& grabPoint) override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    bool OutlineShown() const { return _Outline && _Outline->activeSelf(); }
    bool OutlineLocked() const { return mOutlineLocked; }

private:
    void ShowOutline(bool show);

    platform::Ref<KeyObject> mKeyObject;
    bool mOutlineLocked = false;
};

// DoorAreaShut: the volume around a door's passage. It counts the VR player's body colliders
// inside and reports when the last one has left, so the door can shut behind the player.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class DoorAreaShut : public platform::Behaviour {
public:
    platform::Event<DoorAreaShut&> OnLeaveDoorArea;

    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    int EnteredColliders() const { return mEnteredColliders; }

private:
    int mEnteredColliders = 0;
};

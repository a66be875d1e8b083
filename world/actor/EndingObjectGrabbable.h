// EndingObjectGrabbable: the cabin's exit. Closed until the key manager opens it after the third
// key; once open, the VR player's body entering the exit collider wins the game. Opening hides
// the blockers in front of it for good.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Collider;
class GameObject;
}  // namespace platform

class EndingObjectGrabbable : public platform::Behaviour {
public:
    platform::Ref<platform::Collider> exitCollider;
    std::vector<platform::Ref<platform::GameObject>> disableObjects;

    template <class V>
    void Fields(V& v) {
        v("exitCollider", exitCollider);
        v("disableObjects", disableObjects);
    }

    void Awake() override;
    void SetExitActive(bool active);
    bool IsExitActive() const;
    void OnTriggerEnter(platform::Collider& other) override;
};

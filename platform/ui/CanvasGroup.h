// CanvasGroup: fades and gates a whole widget subtree. A group that is not interactable makes
// every button and field below it non-interactable; one that does not block raycasts lets
// touches pass through its subtree (nothing below it can be touched).
#pragma once

#include "platform/core/Component.h"

namespace platform {

class GameObject;

class CanvasGroup final : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    template <class V>
    void Fields(V& v) {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
    }

    // The product of the enabled groups' alphas from the object up to its root.
    static float EffectiveAlpha(const GameObject& object);
    // False when an enabled group on the object or above it is not interactable.
    static bool GroupsAllowInteraction(const GameObject& object);
    // False when an enabled group on the object or above it does not block raycasts.
    static bool GroupsBlockRaycasts(const GameObject& object);
};

}  // namespace platform

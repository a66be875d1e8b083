/*
 * The switch, active state and canvas groups are read afresh on each call.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"

namespace platform {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::GroupsAllowInteraction(gameObject());
}

}  // namespace platform

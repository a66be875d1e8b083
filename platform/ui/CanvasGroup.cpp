/*
 * Combines the canvas groups on an object and its ancestors by walking up the parents. Alphas
 * multiply, while interaction and raycast blocking need the consent of every enabled group.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace platform {

namespace {
template <class F>
bool AllGroups(const GameObject& object, F test) {
    bool allowed = true;
    for (const GameObject* o = &object; o && allowed; o = o->parent())
        o->ForEachComponent<CanvasGroup>([&](const CanvasGroup& g) {
            // Disabled groups have no say, and after one refusal no further group is tested.
            if (allowed && g.enabled() && !test(g)) allowed = false;
        });
    return allowed;
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    // With no enabled group the result stays 1; two nested groups at 0.5 give 0.25.
    float a = 1;
    for (const GameObject* o = &object; o; o = o->parent())
        o->ForEachComponent<CanvasGroup>([&](const CanvasGroup& g) {
            if (g.enabled()) a *= g.alpha;
        });
    return a;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject& object) {
    return AllGroups(object, [](const CanvasGroup& g) { return g.interactable; });
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject& object) {
    return AllGroups(object, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

}  // namespace platform

/*
 * Flashes an icon for each change of movement mode. The alpha of each icon is the only state: the
 * event sets it to 1 or 0, and Update lowers it.
 */
#include "director/MoveTypeIconSwitch.h"

#include <algorithm>

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "world/actor/ActorController.h"

CABIN_REGISTER_COMPONENT(MoveTypeIconSwitch);

void MoveTypeIconSwitch::Start() {
    for (auto& icon : _moveTypeIcons)
        if (icon) icon->color.a = 0;
    if (ActorController* controller = ActorController::Get())
        mSwitched = controller->OnMovementSwitched.Add([this](const std::string& mode) { OnMovementSwitched(mode); });
}

void MoveTypeIconSwitch::OnMovementSwitched(const std::string& mode) {
    // The other icons drop to 0 at once, so quick switches do not overlap.
    for (auto& icon : _moveTypeIcons)
        if (icon) icon->color.a = icon->gameObject().name() == mode ? 1.0f : 0.0f;
}

void MoveTypeIconSwitch::Update() {
    // A frame of 0.016 seconds gives a step of 0.02, or 50 frames for a full fade.
    const float step = platform::Time::deltaTime() / cFadeSeconds;
    for (auto& icon : _moveTypeIcons)
        if (icon && icon->color.a > 0) icon->color.a = std::max(0.0f, icon->color.a - step);
}

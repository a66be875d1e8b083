/*
 * Acts once, at creation, with no retry: the figure or controller to be placed must already be
 * available by then, otherwise a warning is logged and nothing moves.
 */
#include "world/actor/ActorStartPosition.h"

#include "common/PlayerType.h"
#include "net/BodyPartUpdater.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "world/actor/ActorController.h"

CABIN_REGISTER_COMPONENT(ActorStartPosition);

void ActorStartPosition::Awake() {
    if (PlayerType::CurrentType() == VRPlayerType::Director) {
        BodyPartUpdater* figure = BodyPartUpdater::Get();
        if (!figure) {
            platform::Log::Warning("No Director character position found to set!");
            return;
        }
        // The figure takes only the position, whereas the controller below also takes this
        // marker's rotation and recentres the tracking pose.
        figure->SetCharacterPosition(transform().position());
        return;
    }
    ActorController* controller = ActorController::Get();
    if (!controller) {
        platform::Log::Warning("No actor controller found to set position!");
        return;
    }
    controller->SetPosition(transform());
}

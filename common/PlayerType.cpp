/*
 * Latches the first role it is given, and answers Actor even when no instance exists to ask.
 */
#include "common/PlayerType.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(PlayerType);

void PlayerType::SetType(VRPlayerType type) {
    if (Set) return;
    mCurrentType = type;
    Set = true;
}

VRPlayerType PlayerType::CurrentType() {
    PlayerType* instance = Get();
    return instance ? instance->mCurrentType : VRPlayerType::Actor;
}

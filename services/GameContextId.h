// GameContextId: the top-level contexts of the applications built on the library. This game
// asks only for FrontEnd; the values 1 to 16 belong to other applications and are kept free.
#pragma once

#include "platform/core/EnumNames.h"

enum class GameContextId { FrontEnd = 0 };

CABIN_ENUM_NAMES(GameContextId, {GameContextId::FrontEnd, "FrontEnd"});

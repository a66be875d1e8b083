// LOADING_SCREEN_TYPE: the standard loading screens; a value's name picks its sub-screen
// template ("Prefabs/LoadingSubScreens/LoadingSubScreen_DEFAULT").
#pragma once

#include "platform/core/EnumNames.h"

enum class LOADING_SCREEN_TYPE { DEFAULT = 0, INITIAL_LOADING = 1 };

CABIN_ENUM_NAMES(LOADING_SCREEN_TYPE, {LOADING_SCREEN_TYPE::DEFAULT, "DEFAULT"},
                 {LOADING_SCREEN_TYPE::INITIAL_LOADING, "INITIAL_LOADING"});

// The device's role. The numbers are fixed: they are configuration values of every build.
#pragma once

#include <cstdint>

#include "platform/core/EnumNames.h"

enum class VRPlayerType : int32_t {
    Actor = 0,     // VR headset; explores the cabin
    Director = 1,  // phone or tablet; watches and fires scare triggers
};

CABIN_ENUM_NAMES(VRPlayerType, {VRPlayerType::Actor, "Actor"}, {VRPlayerType::Director, "Director"});

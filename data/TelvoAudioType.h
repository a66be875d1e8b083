// TelvoAudioType: what a sound record is; stored with the record, not used in playback.
#pragma once

#include "platform/core/EnumNames.h"

enum class TelvoAudioType { SFX = 0, Music = 1 };

CABIN_ENUM_NAMES(TelvoAudioType, {TelvoAudioType::SFX, "SFX"}, {TelvoAudioType::Music, "Music"});

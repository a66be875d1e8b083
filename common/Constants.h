// Values shared across the game.
#pragma once

namespace Constants {
// The lock name carried by revealed keys and by doors that lock behind the player.
inline constexpr const char* LockName = "lock";
// A development switch that skips the warning and tutorial; never on in a shipped build.
inline constexpr bool SkipWarningAndTutorial = false;
}  // namespace Constants

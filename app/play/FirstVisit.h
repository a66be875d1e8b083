// A returning pair is one that has played before: their first visit is played out, with the
// same autopilots and user data, up to where both devices meet in PreScenario (the VR player's
// tutorial done, the Director's how-to-play pages read). What the game stored then stays, so
// the next session on that user data is a returning pair's.
#pragma once

#include <string>

#include "app/play/PlaySession.h"

namespace cabin::play {

struct FirstVisitResult {
    bool met = false;  // both devices reached PreScenario
    int frames = 0;
    std::string error;  // why not
};

// Plays the first visit on `settings.userData` (no replay, no timeline, as fast as it goes).
FirstVisitResult PlayFirstVisit(const PlaySettings& settings, int mostFrames = 90 * 300);

}  // namespace cabin::play

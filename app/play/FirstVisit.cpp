/*
 * Steps a throwaway session on the caller's user data until both devices stand in PreScenario, an
 * error counts up or the frames run out.
 */
#include "app/play/FirstVisit.h"

namespace cabin::play {

FirstVisitResult PlayFirstVisit(const PlaySettings& settings, int mostFrames) {
    PlaySettings first = settings;
    // Only the copy changes; an empty record path keeps Start from opening a recorder.
    first.record.clear();
    first.realtime = false;
    first.quiet = true;
    FirstVisitResult result;
    PlaySession visit(first, nullptr);
    if (!visit.Start(result.error)) return result;
    for (; result.frames < mostFrames; ++result.frames) {
        visit.Step();
        // Checked before the meeting, so an error in the meeting frame still fails the visit.
        if (visit.ContentErrors() > 0) {
            result.error = "a content error on the first visit";
            return result;
        }
        if (visit.ActorState() == "PreScenario" && visit.DirectorState() == "PreScenario") {
            result.met = true;
            return result;
        }
    }
    result.error = "on the first visit the Actor stayed in " + visit.ActorState() + " and the Director in " +
                   visit.DirectorState();
    return result;
}

}  // namespace cabin::play

// Walking by arm swings along a planned way, planning again when held up; a door shut on the way
// is left to the doors (Doors.cpp).
#include "app/play/actor/GamePilot.h"

#include <algorithm>

#include "app/play/actor/LocomotionGestures.h"
#include "app/play/actor/game/Bearings.h"

namespace cabin::play::actor {

using platform::Vec3;

namespace {
constexpr double cStuckSeconds = 2.5;       // no headway: think again about the way
constexpr double cStepSeconds = 0.35;       // arm swings asked for at a time
constexpr double cTryDoorsAgainSeconds = 10.0;
}  // namespace

void GamePilot::Stop() {
    mRoute.clear();
    mLegs->Walk(HeadingTo(Head(), Head()), 0.0);
}

bool GamePilot::WalkTo(const Vec3& to, float within, bool intoDanger) {
    const Vec3 here = Flat(Head());
    if (glm::length(Flat(to) - here) <= within) {
        if (!mRoute.empty()) Stop();
        return true;
    }
    if (mRoute.empty() || glm::length(Flat(to) - mRouteTo) > 0.05f || intoDanger != mRouteDanger) {
        auto passable = [this](const RoutePlanner::Door& door) {
            // The keys are in the house: while hunting them, the way out is no way.
            if (mGoal == Goal::Hunt && mInside && IsFrontDoor(door)) return false;
            if (door.Open()) return true;
            if (mRefused.count(door.name)) return false;
            return !door.Padlocked() || mKeyInHand;
        };
        mRoute = mPlan.Route(here, to, passable, intoDanger);
        mLeg = 0;
        mRouteTo = Flat(to);
        mRouteDanger = intoDanger;
        mProgressAt = here;
        mProgressSince = Now();
        if (mRoute.empty()) {
            // No way there that it knows: a door that would not open may do so by now.
            if (Now() - mRefusedSince > cTryDoorsAgainSeconds) mRefused.clear();
            return false;
        }
    }
    while (mLeg < mRoute.size() && glm::length(mRoute[mLeg] - here) < 0.25f) ++mLeg;
    if (mLeg >= mRoute.size()) {
        // As near as the way goes.
        Stop();
        return glm::length(Flat(to) - here) <= std::max(within, 0.8f);
    }
    if (glm::length(here - mProgressAt) > 0.3f) {
        mProgressAt = here;
        mProgressSince = Now();
        mStuck = 0;
    } else if (Now() - mProgressSince > cStuckSeconds) {
        // Held up (a corner, a chair): plan again from here.
        ++mStuck;
        mRoute.clear();
        mProgressSince = Now();
        return false;
    }
    const Vec3 next = mRoute[mLeg];
    const bool last = mLeg + 1 == mRoute.size();
    const float left = glm::length(next - here);
    mHands->LookAt(Vec3(next.x, Head().y, next.z));  // where one is going
    mLegs->Walk(HeadingTo(here, next), last && left < 0.8f ? 0.12 : cStepSeconds);
    return false;
}

}  // namespace cabin::play::actor

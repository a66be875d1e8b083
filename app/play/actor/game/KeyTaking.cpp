// A lit key taken: up to a place to stand by it, at rest, a reach and the grip closed, then felt
// for in the hand.
#include "app/play/actor/GamePilot.h"

#include <algorithm>

#include "app/play/actor/game/Bearings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace cabin::play::actor {

using Hand = ItemGestures::Hand;
using platform::Vec3;

namespace {
constexpr float cKeyInHand = 0.1f;        // a key taken stays where the fingers closed on it
constexpr float cKeyHeld = 0.25f;         // and comes along with the hand
constexpr double cFeelSeconds = 0.1;      // felt there this long: it is held
// The hand a person sees may come to the key a moment after they moved it (a headset's frames
// are late on a slow machine): the grip closed on nothing only once the hand has had this long.
constexpr double cFeelAtMostSeconds = 1.0;
constexpr float cStopShort = 0.45f;       // how far before the place to stand the arms stop
constexpr float cStill = 0.01f;           // moved less than this since the last glance: at rest
constexpr float cKeyMoved = 0.1f;         // knocked this far: it lies somewhere else now
constexpr double cStepAgainSeconds = 1.0;  // held up against furniture the body never comes to rest
constexpr int cStepsFromAStand = 2;        // then another place to stand
constexpr int cTriesAtMost = 4;            // reaches for one key before it is looked for afresh
}  // namespace

void GamePilot::PickUp(platform::GameObject& key) {
    const Vec3 at = key.transform().position();
    // Knocked off what it lay on, or pushed along it: a place to stand by where it is now.
    if (glm::length(at - mWantedAt) > cKeyMoved) {
        mWantedAt = at;
        mWantedStand = mPlan.NearestFree(at);
        mStandsTried.clear();
        mStepsAtStand = 0;
    }
    if (mHands->Busy()) return;
    // A walker runs on a little after the arms stop: stop short of the place to stand, and come
    // to rest before reaching, or the body bumps what the key lies on and knocks it off.
    const Vec3 here = Flat(Head());
    const bool still = glm::length(here - mStillAt) < cStill;
    mStillAt = here;
    if (!mHands->InReach(at)) {
        // Up to the place to stand by it, then a step, leaning no further than an arm's length.
        if (!WalkTo(mWantedStand, cStopShort)) {
            if (mRoute.empty()) StandBy(at);  // no way there: a place within reach that has one
            mStepAt = -1;
            return;
        }
        if (!still) {
            if (mStepAt < 0) mStepAt = Now();
            if (Now() - mStepAt < cStepAgainSeconds) return;
        }
        mStepAt = -1;
        if (mStepsAtStand >= cStepsFromAStand) {
            // Those steps never brought it within reach (furniture in the way): from elsewhere.
            mStandsTried.push_back(mWantedStand);
            mStepsAtStand = 0;
            StandBy(at);
            return;
        }
        ++mStepsAtStand;
        mHands->StepTowards(at, ItemGestures::cArmReach - 0.05f);
        return;
    }
    if (!still) return;
    if (mKeyInHand) {
        mHands->Release(Hand::Left);  // an old key, used up or not, makes room
        mKeyInHand = false;
    }
    if (!mHands->Grab(Hand::Left, at)) return;
    Say("reaches for the key");
    mReaching = true;
    mGrabbedAt = -1;
    mFeltAt = -1;
}

// The nearest place within an arm's length of the key from which it is seen and which can be
// walked to from here.
void GamePilot::StandBy(const Vec3& key) {
    const Vec3 here = Flat(Head());
    const float reach = ItemGestures::cArmReach - 0.05f;
    std::vector<Vec3> places;
    for (float dx = -reach; dx <= reach; dx += RoutePlanner::cCell)
        for (float dz = -reach; dz <= reach; dz += RoutePlanner::cCell) {
            const Vec3 p = Flat(key) + Vec3(dx, 0, dz);
            if (glm::length(p - Flat(key)) <= reach && mPlan.Free(p) && mPlan.InSight(p, key)) places.push_back(p);
        }
    std::sort(places.begin(), places.end(),
              [&key](const Vec3& a, const Vec3& b) { return glm::length(a - Flat(key)) < glm::length(b - Flat(key)); });
    auto tried = [this](const Vec3& p) {
        return glm::length(p - mWantedStand) <= 0.05f ||
               std::any_of(mStandsTried.begin(), mStandsTried.end(), [&p](const Vec3& t) { return glm::length(p - t) <= 0.2f; });
    };
    for (const Vec3& p : places)
        if (!tried(p) && !mPlan.Route(here, p, nullptr, false).empty()) {
            mWantedStand = p;
            return;
        }
    mStandsTried.clear();  // tried them all: round again
}

// The grip has closed where the key lay: it is in the hand, or it was knocked aside on the way
// and the hand holds nothing; then the torch has to find it again. False while still finding
// out. Whatever the objectives say next (a key found may send the player out), this comes first.
bool GamePilot::FeelForTheKey() {
    if (!mReaching) return true;
    if (mHands->Busy()) return false;
    if (mGrabbedAt < 0) mGrabbedAt = Now();
    const bool felt = mWanted && InHand(Hand::Left, *mWanted, cKeyInHand);
    if (felt && mFeltAt < 0) mFeltAt = Now();
    if (!felt) mFeltAt = -1;
    if (felt ? Now() - mFeltAt < cFeelSeconds : Now() - mGrabbedAt < cFeelAtMostSeconds) return false;
    mReaching = false;
    if (felt) {
        Say("picks up the key");
        mTaken.emplace_back(mWanted.get());
        mKeyInHand = true;
    } else {
        mHands->Release(Hand::Left);
        mHands->Rest(Hand::Left);
        // Knocked off as the hand came: it was seen to fall, and is gone after where it lies.
        if (mWanted && mWanted->activeInHierarchy() && ++mWantedTries < cTriesAtMost &&
            mPlan.Visible(Head(), mWanted->transform().position())) {
            Say("closes the hand on nothing: the key was knocked away, and it goes after it");
            return true;
        }
        Say("closes the hand on nothing: the key is no longer there");
    }
    mWanted.Reset();
    return true;
}

// A key the fingers closed beside, not on (a slow headset showed the hand there late), stays
// behind as the hand moves off: it was never taken, and is to be found again.
void GamePilot::StillHoldingTheKey() {
    if (!mKeyInHand || mReaching || mHands->Busy() || mTaken.empty() || !mTaken.back()) return;
    platform::GameObject& key = *mTaken.back();
    if (!key.activeInHierarchy() || InHand(Hand::Left, key, cKeyHeld)) return;
    Say("finds the hand empty: the key stayed where it lay");
    mTaken.pop_back();
    mKeyInHand = false;
    mHands->Release(Hand::Left);
    mHands->Rest(Hand::Left);
}

}  // namespace cabin::play::actor

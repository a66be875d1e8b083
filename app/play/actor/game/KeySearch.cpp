// The hunt for a key: into the cabin, the map read, the torch shone on the tops of the furniture
// round its marker, each from a place that sees it; failing that, the places round the marker
// walked to and the torch swept round from each, until a key lights up.
#include "app/play/actor/GamePilot.h"

#include <algorithm>
#include <cmath>

#include "app/play/actor/game/Bearings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "world/doors/KnockController.h"
#include "world/items/ItemController.h"
#include "world/items/TorchController.h"
#include "world/keys/KeyObjectGrabbable.h"

namespace cabin::play::actor {

using Hand = ItemGestures::Hand;
using platform::Vec3;

namespace {
constexpr int cSweepDirections = 8;         // torch directions tried from one spot, at each height
constexpr double cSweepDwell = 0.15;        // a look along the beam before moving it on
constexpr double cBeamSeenAtMost = 1.5;     // waited for the torch to show where it was moved
constexpr float cSweepSpeed = 1.6f;         // a torch swung round, quicker than a reach
constexpr float cSearchStep = 0.5f;
constexpr float cSearchReachMost = 6.0f;    // and how far it is looked for at the most
constexpr float cPastTheFrontDoor = 1.5f;   // past the front door, clear of its doorway
constexpr float cLookStep = 0.25f;          // the beam is a little wider than this where it lands
constexpr float cShineReach = 1.6f;         // how far off a surface is shone on from where one stands
constexpr float cChestHeight = 1.1f;        // a torch held out at the chest
constexpr double cNoWayInSeconds = 6.0;     // no way in for this long: hunt from outside
constexpr double cLookAgainSeconds = 0.5;
}  // namespace

// Where to look: from the nearest place to stand, then from every place round about within the
// reach, nearest first, in the same room (the map points at a room), then the rooms next to it.
// Places nearer than `looked` were looked from already.
void GamePilot::PlanSearch(float looked) {
    mSpots.clear();
    const Vec3 from = mPlan.NearestFree(mHint);
    if (looked <= 0) mSpots.push_back(from);
    std::vector<Vec3> around, beyond;
    for (float dx = -mReach; dx <= mReach; dx += cSearchStep)
        for (float dz = -mReach; dz <= mReach; dz += cSearchStep) {
            const Vec3 p = mHint + Vec3(dx, 0, dz);
            const float off = glm::length(p - mHint);
            if (off > mReach || off <= looked || !mPlan.Free(p) || glm::length(p - from) <= 0.3f) continue;
            (mPlan.InSight(from, p) ? around : beyond).push_back(p);
        }
    auto nearest = [this](const Vec3& a, const Vec3& b) { return glm::length(a - mHint) < glm::length(b - mHint); };
    std::sort(around.begin(), around.end(), nearest);
    std::sort(beyond.begin(), beyond.end(), nearest);
    mSpots.insert(mSpots.end(), around.begin(), around.end());
    // A marker on a wall may mean the room on its other side.
    mSpots.insert(mSpots.end(), beyond.begin(), beyond.end());
    mSpot = 0;
    mSweep = -1;
    if (looked <= 0) PlanLooks();
}

void GamePilot::PlanLooks() {
    mLooks = mPlan.Surfaces(mHint, mReach, cLookStep);
    mLooked.assign(mLooks.size(), 0);
    mLook = 0;
    mLookFromChosen = false;
}

bool GamePilot::TorchShines() const {
    TelvoStudios::ItemSystem::TorchController* torch = TelvoStudios::ItemSystem::TorchController::Get();
    return torch && torch->IsOn();
}

bool GamePilot::LookOverSurfaces() {
    while (mLook < mLooks.size() && mLooked[mLook]) ++mLook;
    if (mLook >= mLooks.size()) return false;
    if (!mLookFromChosen) {
        mLookFrom = mPlan.NearestFree(mLooks[mLook]);
        mLookFromChosen = true;
    }
    if (!WalkTo(mLookFrom, 0.2f)) {
        if (mRoute.empty()) {  // no way there that it can see: the next
            mLooked[mLook] = 1;
            mLookFromChosen = false;
        }
        return true;
    }
    // There: each place seen from here in turn, the beam held on it a moment.
    if (!BeamHeld()) return true;
    const Vec3 head = Head();
    for (size_t i = mLook; i < mLooks.size(); ++i) {
        if (mLooked[i]) continue;
        const Vec3 at = mLooks[i] + Vec3(0, 0.03f, 0);
        if (glm::length(Flat(at - head)) > cShineReach || !mPlan.Visible(head, at)) continue;
        mLooked[i] = 1;
        const Vec3 toward = Flat(at - head);
        const Vec3 out = glm::length(toward) > 1e-3f ? glm::normalize(toward) : Vec3(0, 0, 1);
        mHands->PointFrom(Hand::Right, Vec3(head.x, cChestHeight, head.z) + out * 0.3f, at, cSweepSpeed);
        mSweepSince = Now();
        mBeamSeenAt = -1;
        return true;
    }
    // Nothing more to be seen from here (not even the one it came for): on to the next.
    mLooked[mLook] = 1;
    mLookFromChosen = false;
    return true;
}

// The beam held where it was pointed a moment, as the player sees it: a slow headset shows the
// torch there a while after it was moved, and a beam moved on before then lights nothing.
bool GamePilot::BeamHeld() {
    if (mHands->Busy() || !TorchShines()) return false;
    if (!mHands->SeenWhereSent(Hand::Right) && Now() - mSweepSince < cBeamSeenAtMost) {
        mBeamSeenAt = -1;
        return false;
    }
    if (mBeamSeenAt < 0) mBeamSeenAt = Now();
    return Now() - mBeamSeenAt >= cSweepDwell;
}

platform::GameObject* GamePilot::LitKey() const {
    for (const auto& key : mKeys) {
        if (!key || !key->gameObject().activeInHierarchy() || !key->OutlineShown()) continue;
        platform::GameObject* object = &key->gameObject();
        if (std::any_of(mTaken.begin(), mTaken.end(), [object](const auto& t) { return t.get() == object; })) continue;
        // A glow behind a wall is not seen.
        if (!mPlan.Visible(Head(), object->transform().position())) continue;
        return object;
    }
    return nullptr;
}

// --- Hunting ---------------------------------------------------------------------------------

void GamePilot::Hunt() {
    if (Doors()) return;
    if (!TorchInHand()) {
        TakeTorch();
        return;
    }
    // In through the front door first: walking off along the outside would leave its doorway,
    // and the door shuts behind the one who walks away from it, with them still outside.
    if (!mInside) {
        KnockController* knocker = FrontKnocker();
        platform::Transform* door = knocker ? knocker->transform().parent() : nullptr;
        if (!door) {
            mInside = true;
        } else {
            const Vec3 at = Flat(door->position());
            const Vec3 in = at + glm::normalize(at - Flat(knocker->transform().position())) * cPastTheFrontDoor;
            if (WalkTo(in, 0.3f)) {
                mInside = true;
                Say("steps inside");
            } else if (mRoute.empty()) {
                // No way in that it can see. The door may still be swinging, or a late frame
                // have carried the body where it did not mean to be: look the ways over again,
                // and only after a while hunt from where it stands.
                if (Now() - mGoalSince > cNoWayInSeconds) {
                    mInside = true;
                } else if (Now() - mSurveyedAt >= cLookAgainSeconds) {
                    Survey();
                    mSurveyedAt = Now();
                }
            }
            return;
        }
    }
    if (!mHintRead) {
        if (!ReadMap()) {
            using namespace TelvoStudios::ItemSystem;
            if (ItemController* items = ItemController::Get(); items && items->IsHidden() && !mHands->Busy()) mHands->PressInventory();
        }
        return;
    }
    if (!mWanted) {
        if (platform::GameObject* lit = LitKey()) {
            mWanted = lit;
            mWantedAt = lit->transform().position();
            mWantedStand = mPlan.NearestFree(mWantedAt);
            mStandsTried.clear();
            mStepsAtStand = 0;
            mWantedTries = 0;
            Say("sees a key light up in the torch's beam");
            Stop();
        }
    }
    if (mWanted) {
        PickUp(*mWanted);
        return;
    }
    if (LookOverSurfaces()) return;
    if (mSpot >= mSpots.size()) {
        // Looked everywhere round the marker: the map is rough, so look further afield, and
        // at the widest start again near it (the beam may have missed it).
        Say("looks further from where the map points");
        while (mSpot >= mSpots.size()) {  // a ring may hold no place to stand
            const float looked = mReach;
            mReach += cSearchStep * 2;
            if (mReach > cSearchReachMost) {
                mReach = cSearchReach;
                PlanSearch(0);  // holds at least the place nearest the marker
            } else {
                PlanSearch(looked);
            }
        }
    }
    if (mSweep < 0) {
        if (WalkTo(mSpots[mSpot], 0.2f)) {
            mSweep = 0;
            mSweepSince = Now();
        } else if (mRoute.empty()) {
            ++mSpot;  // no way there that it can see: the next place
        }
        return;
    }
    Sweep();
}

void GamePilot::Sweep() {
    if (!BeamHeld()) return;
    if (mSweep >= 3 * cSweepDirections) {
        mSweep = -1;
        ++mSpot;
        return;
    }
    // Round about, three times: low over seats and beds, along the tops of tables and shelves,
    // then level from the chest (a beam from an outstretched arm starts past what lies close by).
    const float a = static_cast<float>(mSweep % cSweepDirections) * 6.283185f / cSweepDirections;
    const int round = mSweep / cSweepDirections;
    const Vec3 head = Head();
    const Vec3 out(std::sin(a), 0, std::cos(a));
    const float handOut[] = {0.3f, 0.3f, 0.0f}, handY[] = {0.75f, 1.15f, 1.1f}, aimY[] = {0.55f, 1.1f, 1.1f};
    const Vec3 hand = Vec3(head.x, handY[round], head.z) + out * handOut[round];
    mHands->PointFrom(Hand::Right, hand, Vec3(head.x, aimY[round], head.z) + out * 1.8f, cSweepSpeed);
    ++mSweep;
    mSweepSince = Now();
    mBeamSeenAt = -1;
}

}  // namespace cabin::play::actor

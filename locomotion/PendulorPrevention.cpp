// Pendulor, part two: the ground under the head, the height of the rig, the checks that find the
// player out of bounds, and the corrections (push-back, rewind, the swing-start correction).
#include <algorithm>
#include <cmath>

#include "locomotion/HeadsetCollider.h"
#include "locomotion/Pendulor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace Log = platform::Log;
using platform::Vec3;

namespace {
constexpr float cRadToDeg = 57.29578f;
// Sideways distance from the ground hit to the second sample of the wall-walk check. The rig scale
// does not multiply it.
constexpr float cSideOffset = 0.001f;
// A rig height change smaller than this counts as level ground, for which the wall-walk verdict is
// NONE.
constexpr float cRiseEpsilon = 0.0001f;

// Drops entries from the front, so in these lists the front is the oldest sample and the back the
// newest. A list that is already short enough is left alone.
template <class T>
void KeepNewest(std::deque<T>& list, size_t count) {
    while (list.size() > count) list.pop_front();
}

float HorizontalDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec3(a.x - b.x, 0, a.z - b.z)); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Ground and height

std::optional<Vec3> Pendulor::GroundRay(const Vec3& from) const {
    // The player's own body, hands and head are never ground.
    const platform::Transform* own = moveTarget ? moveTarget.get() : mRigObject.get();
    // The reach grows with the rig scale, so an enlarged player still finds the ground below a
    // higher head.
    const float length = mRaycastMaxLength * mCameraRigScaleModifier;
    for (const platform::RaycastHit& hit :
         platform::Physics::RaycastAll(from, {0, -1, 0}, length, raycastGroundLayerMask,
                                       platform::QueryTriggerInteraction::Ignore)) {
        // Without an owner transform nothing is filtered, and the first hit is taken as it comes.
        if (own && hit.collider && hit.collider->transform().IsChildOf(*own)) continue;
        return hit.point;
    }
    // No ground within reach. AdjustRig then leaves the rig where it is, and SwingStartCorrection
    // releases the player.
    return std::nullopt;
}

// Runs after ClearChecks and the rig's move, so the next height check compares against the ground
// at the new place and not at the old one. With no ground below, the history stays empty.
void Pendulor::SeedHeightHistory() {
    if (std::optional<Vec3> hit = GroundRay(HeadPosition())) {
        mHeadsetCenterRaycastHitHistoryHeight.push_back(*hit);
        KeepNewest(mHeadsetCenterRaycastHitHistoryHeight, static_cast<size_t>(mRaycastAverageHeightCacheSize));
    }
}

// Samples the ground under the head, lets the checks judge that sample, and only then sets the
// rig's height. A check may move the rig or start a rewind, so its outcome decides whether the
// height is still applied.
void Pendulor::AdjustRig() {
    if (mOutOfBounds) return;
    std::optional<Vec3> hit = GroundRay(HeadPosition());
    if (!hit) return;
    auto& history = mHeadsetCenterRaycastHitHistoryHeight;
    history.push_back(*hit);
    // After this trim a lone sample is doubled, so the first check after a reset sees a rise of 0
    // and not a missing previous value.
    KeepNewest(history, static_cast<size_t>(mRaycastAverageHeightCacheSize));
    while (history.size() < 2) history.push_back(*hit);
    // SwingStartHeightCheck later compares against this sample, so it must keep its value while
    // the player is not swinging.
    if (mArmSwinging) mLastRaycastHitWhileArmSwinging = hit;

    InstantHeightCheck(*hit);
    SlopeChecks(*hit);

    // A push-back inside the checks has already cleared the history and may have found no ground
    // to reseed it. The empty test keeps the averaging below from running on nothing.
    if (mOutOfBounds || mWallClipThisFrame || mCurrentPreventionReason != PreventionReason::NONE ||
        mPlayAreaHeightAdjustmentPaused || (raycastOnlyHeightAdjustWhileArmSwinging && !mArmSwinging) ||
        history.empty())
        return;
    const Vec3 rig = RigPosition();
    // Only the height comes from the history; x and z stay, so this step never shifts the player
    // sideways.
    SetRigPosition({rig.x, averageRaycastHitY(history), rig.z});
}

// ---------------------------------------------------------------------------------------------
// Checks

void Pendulor::InstantHeightCheck(const Vec3& hit) {
    if (mPreventionsPaused || mAnglePreventionsPaused) return;
    const auto& history = mHeadsetCenterRaycastHitHistoryHeight;
    if (history.size() < 2) return;
    // The newest entry is the current hit, so the one before it is the previous sample. With a
    // maximum change of 0.5 and a scale of 2 the limit is 1.0: going from 1.8 to 3.0 is a rise of
    // 1.2 and triggers INSTANT_CLIMBING. A change exactly at the limit counts too.
    const float rise = hit.y - history[history.size() - 2].y;
    const float limit = mInstantHeightMaxChange * mCameraRigScaleModifier;
    if (preventClimbing && rise >= limit) {
        triggerRewind(PreventionReason::INSTANT_CLIMBING);
    } else if (preventFalling && rise <= -limit) {
        triggerRewind(PreventionReason::INSTANT_FALLING);
    }
}

// Judges slopes by distance covered, not by time. Each pass compares the current hit with that of
// the previous pass, then with a point just beside it, and saves a rewind position if nothing was
// triggered.
void Pendulor::SlopeChecks(const Vec3& hit) {
    if (!(preventClimbing || preventFalling || preventWallWalking) || mOutOfBounds) return;
    const Vec3 head = HeadPosition();
    // Too short a step gives an unsteady angle. The reference position is not updated on this
    // return, so several small steps add up until they reach the minimum.
    if (glm::distance(head, mPreviousAngleCheckHeadsetPosition) <
            mRewindMinDistanceChangeToSavePosition * mCameraRigScaleModifier ||
        mOutOfBounds)
        return;

    while (mPreventionHitHistory.size() < 2) mPreventionHitHistory.push_back(hit);
    // On the first pass the list already holds two copies of this hit, so the front equals the
    // hit, the angle is 0 and no slope is reported.
    mPreventionHitHistory.push_back(hit);
    KeepNewest(mPreventionHitHistory, 2);
    const Vec3 previous = mPreventionHitHistory.front();

    // Climbing and falling: the same verdict so many checks in a row.
    const PreventionReason verdict = SlopeVerdict(PreventionCheckType::CLIMBFALL, hit, previous);
    // At least one check is needed, even if the setting is 0 or negative.
    const size_t needed = static_cast<size_t>(std::max(checksNumClimbFallChecksOOBBeforeRewind, 1));
    if (!mOutOfBounds) {
        mClimbFallPreventionReasonHistory.push_back(verdict);
        KeepNewest(mClimbFallPreventionReasonHistory, needed);
    }
    if (verdict != PreventionReason::NONE && !mOutOfBounds && mClimbFallPreventionReasonHistory.size() == needed) {
        bool all = true;
        // Entries are removed while they are compared. With 3 needed and NONE, CLIMBING, CLIMBING
        // stored, NONE is dropped and the loop stops; one more CLIMBING then fills the window and
        // triggers the rewind.
        while (!mClimbFallPreventionReasonHistory.empty()) {
            const PreventionReason oldest = mClimbFallPreventionReasonHistory.front();
            mClimbFallPreventionReasonHistory.pop_front();
            if (oldest != verdict) {
                all = false;
                break;
            }
        }
        if (all) triggerRewind(verdict);
    }

    // Walking along a slope: the ground just beside the head against the ground under it.
    if (preventWallWalking && !mOutOfBounds) {
        Vec3 along(hit.x - previous.x, 0, hit.z - previous.z);
        const float length = glm::length(along);
        Vec3 side = hit;
        // Turns the walking direction by 90 degrees on the ground plane: a step of (3, 0, 4) has
        // length 5 and gives (-0.8, 0, 0.6) before the offset. The length test avoids dividing by
        // zero when the head moved straight up or down.
        if (length > 0) side += Vec3(-along.z, 0, along.x) / length * cSideOffset;
        if (std::optional<Vec3> sideHit = GroundRay({side.x, head.y, side.z})) {
            const PreventionReason wall = SlopeVerdict(PreventionCheckType::WALLWALK, hit, *sideHit);
            const int wallNeeded = std::max(checksNumWallWalkChecksOOBBeforeRewind, 1);
            if (!mOutOfBounds) {
                mWallWalkPreventionReasonHistory.push_back(wall);
                // The window is twice the needed count, so the wall-walk verdicts need not be
                // consecutive. With 3 needed, three among the last six are enough, provided the
                // newest verdict is not NONE.
                KeepNewest(mWallWalkPreventionReasonHistory, static_cast<size_t>(2 * wallNeeded));
            }
            if (wall != PreventionReason::NONE && !mOutOfBounds &&
                static_cast<int>(mWallWalkPreventionReasonHistory.size()) >= wallNeeded) {
                int count = 0;
                for (PreventionReason r : mWallWalkPreventionReasonHistory) {
                    if (r == PreventionReason::WALLWALK && ++count == wallNeeded) {
                        triggerRewind(wall);
                        // The rewind can clear this very list through ClearChecks, so the loop
                        // must not go on to another element.
                        break;
                    }
                }
            }
        }
    }

    mPreviousAngleCheckHeadsetPosition = head;
    // Updated after the verdicts, because SlopeVerdict measures the rig's rise against the
    // position of the previous pass.
    mPreviousAngleCheckCameraRigPosition = RigPosition();
    // A push-back may already have cleared mOutOfBounds by now, so mRewindThisFrame is what tells
    // that a correction took place.
    if (!mOutOfBounds && !mWallClipThisFrame && !mRewindThisFrame) saveRewindPosition(false);
}

// Turns two ground points into a verdict and stores the angle, which saveRewindPosition reads
// later. A HEADSET reason overrides everything, even paused preventions.
Pendulor::PreventionReason Pendulor::SlopeVerdict(PreventionCheckType type, const Vec3& hit, const Vec3& other) {
    if (mCurrentPreventionReason == PreventionReason::HEADSET) return PreventionReason::HEADSET;
    if (mPreventionsPaused || mAnglePreventionsPaused) return PreventionReason::NONE;
    // The angle is signed: positive when the hit is higher than the other point. A rise of 1 over
    // a run of 1 gives 45 degrees, a drop of 1 over the same run gives -45.
    const float angle = std::atan2(hit.y - other.y, HorizontalDistance(hit, other)) * cRadToDeg;
    const float climb = mPreventClimbingMaxAnglePlayerCanClimb;
    const float fall = mPreventFallingMaxAnglePlayerCanFall;
    if (type == PreventionCheckType::CLIMBFALL) {
        mLatestCenterChangeAngle = angle;
        // While the reason is FALLING no climb is reported, and the other way round below, so one
        // correction does not turn into its opposite.
        if (preventClimbing && angle > climb && mCurrentPreventionReason != PreventionReason::FALLING)
            return PreventionReason::CLIMBING;
        if (preventFalling && angle < -fall && mCurrentPreventionReason != PreventionReason::CLIMBING)
            return PreventionReason::FALLING;
        return PreventionReason::NONE;
    }
    mLatestSideChangeAngle = angle;
    // The sign only tells to which side the ground tilts, so the size alone is compared.
    const float a = std::fabs(angle);
    const float rise = RigPosition().y - mPreviousAngleCheckCameraRigPosition.y;
    if (rise >= cRiseEpsilon && a > climb) return PreventionReason::WALLWALK;
    if (rise <= -cRiseEpsilon && a > fall) return a > climb ? PreventionReason::WALLWALK : PreventionReason::NONE;
    return PreventionReason::NONE;
}

void Pendulor::SwingStartHeightCheck(const Vec3& hit) {
    // Before the first swing there is nothing to compare with.
    if (!mLastRaycastHitWhileArmSwinging) return;
    // Measures how far the ground height changed since the last sample taken while swinging, which
    // catches a height gained or lost between two swings.
    const float rise = hit.y - mLastRaycastHitWhileArmSwinging->y;
    const float limit = mInstantHeightMaxChange * mCameraRigScaleModifier;
    if ((preventClimbing && rise >= limit) || (preventFalling && rise <= -limit))
        triggerRewind(PreventionReason::OHAWAS);
}

// Runs once the fade-out delay is over. It puts the rig at the ground height under the head's
// current place, and moveCameraRig ends the out-of-bounds state.
void Pendulor::SwingStartCorrection() {
    if (std::optional<Vec3> hit = GroundRay(HeadPosition())) {
        const Vec3 rig = RigPosition();
        moveCameraRig({rig.x, hit->y, rig.z}, PreventionReason::OHAWAS);
        return;
    }
    // No ground at all: let the player move on rather than hold them frozen for good.
    mOutOfBounds = false;
    mCurrentPreventionReason = PreventionReason::NONE;
}

// ---------------------------------------------------------------------------------------------
// Saved positions

void Pendulor::saveRewindPosition(bool forced) {
    const Vec3 rig = RigPosition();
    const Vec3 head = HeadPosition();
    // A forced save skips the spacing and slope tests. moveCameraRig uses it right after emptying
    // the lists, so there is a position to rewind to.
    if (forced) {
        mRewindRigPositions.push_back(rig);
        mRewindHeadsetPositions.push_back(head);
        mLastSavedRigPosition = rig;
        mLastSavedHeadsetPosition = head;
        return;
    }
    if (mOutOfBounds) return;
    if (glm::distance(head, mLastSavedHeadsetPosition) <
        mRewindMinDistanceChangeToSavePosition * mCameraRigScaleModifier)
        return;
    const float climb = mPreventClimbingMaxAnglePlayerCanClimb;
    const float fall = mPreventFallingMaxAnglePlayerCanFall;
    bool save = true;
    if (preventFalling && preventClimbing && rewindDontSaveUnsafeClimbFallPositions) {
        // Passing either limit is enough, whichever way the slope runs. With limits of 45 and 60,
        // a slope of -50 is not saved because 50 exceeds 45.
        const float a = std::fabs(mLatestCenterChangeAngle);
        if (a > climb || a > fall) save = false;
    }
    if (save && preventWallWalking && rewindDontSaveUnsafeWallWalkPositions) {
        const float a = std::fabs(mLatestSideChangeAngle);
        if ((rig.y > mLastSavedRigPosition.y && a > climb) || (rig.y < mLastSavedRigPosition.y && a > fall))
            save = false;
    }
    // Rig and head are stored and trimmed together, so equal indexes belong to the same moment.
    // The last saved pair changes only on a real save, so a refused position does not restart the
    // distance count.
    if (save) {
        mRewindRigPositions.push_back(rig);
        mRewindHeadsetPositions.push_back(head);
        mLastSavedRigPosition = rig;
        mLastSavedHeadsetPosition = head;
    }
    const size_t keep = static_cast<size_t>(std::max(rewindNumSavedPositionsToStore, 1));
    KeepNewest(mRewindRigPositions, keep);
    KeepNewest(mRewindHeadsetPositions, keep);
}

void Pendulor::PushPushBack(const Vec3& rig, const Vec3& head) {
    // Skipping a repeat of the newest pair keeps a player who stands still from filling the short
    // list and losing the earlier places.
    if (!mPushBackRigPositions.empty() && mPushBackRigPositions.back() == rig && mPushBackHeadsetPositions.back() == head)
        return;
    mPushBackRigPositions.push_back(rig);
    mPushBackHeadsetPositions.push_back(head);
    KeepNewest(mPushBackRigPositions, cPreviousPushbackPositionSize);
    KeepNewest(mPushBackHeadsetPositions, cPreviousPushbackPositionSize);
}

// Fills every slot with the current place, so a later push-back cannot return to a position from
// before the correction.
void Pendulor::FillPushBack() {
    mPushBackRigPositions.assign(cPreviousPushbackPositionSize, RigPosition());
    mPushBackHeadsetPositions.assign(cPreviousPushbackPositionSize, HeadPosition());
}

// ---------------------------------------------------------------------------------------------
// Corrections

Pendulor::PreventionMode Pendulor::currentPreventionMode() const {
    // Slope and wall-walk reasons have no case below and so use Rewind.
    PreventionMode mode = PreventionMode::Rewind;
    switch (mCurrentPreventionReason) {
        case PreventionReason::HEADSET: mode = preventWallClipMode; break;
        case PreventionReason::INSTANT_FALLING: mode = instantHeightFallPreventionMode; break;
        case PreventionReason::INSTANT_CLIMBING: mode = instantHeightClimbPreventionMode; break;
        default: break;
    }
    // Once the push-back tokens are used up, a full rewind replaces the push-back.
    if (mode == PreventionMode::PushBack && pushBackOverride && mPushBackOverrideActive && !mRewindInProgress)
        mode = PreventionMode::Rewind;
    return mode;
}

void Pendulor::triggerRewind(PreventionReason reason) {
    // Set before the mode is looked up, since currentPreventionMode reads it. It is also updated
    // when a correction is already running, but the test below then keeps a second one from
    // starting.
    mCurrentPreventionReason = reason;
    if (reason == PreventionReason::HEADSET) mWallClipThisFrame = true;
    if (mOutOfBounds) return;
    mOutOfBounds = true;
    if (reason == PreventionReason::OHAWAS) {
        FadeOut();
        After(rewindFadeOutSec, [this] { SwingStartCorrection(); });
        return;
    }
    if (currentPreventionMode() == PreventionMode::PushBack || mRewindInProgress) {
        rewindPosition(PreventionMode::PushBack);
        // Taken after the push-back, because rewindPosition refills the tokens when the override
        // is active and would undo the deduction.
        if (pushBackOverride) TakeToken();
        return;
    }
    // Stays set until the delayed rewindPosition has moved the rig; mOutOfBounds holds off further
    // corrections meanwhile.
    mRewindInProgress = true;
    FadeOut();
    After(rewindFadeOutSec, [this] { rewindPosition(PreventionMode::Rewind); });
    After(rewindFadeOutSec, [] {});  // the fade back in: this game does not fade the view
}

void Pendulor::FadeOut() { Log::Warning("fadeout"); }

// Samples from before a move must not be compared with those after it, or the move itself would
// look like a sudden climb or fall.
void Pendulor::ClearChecks() {
    mClimbFallPreventionReasonHistory.clear();
    mWallWalkPreventionReasonHistory.clear();
    mHeadsetCenterRaycastHitHistoryHeight.clear();
    mPreventionHitHistory.clear();
}

void Pendulor::rewindPosition(PreventionMode mode) {
    mRewindThisFrame = true;
    ClearChecks();
    mLatestArtificialMovement = 0;
    mLatestArtificialRotation = platform::Math::Identity();

    std::optional<Vec3> targetRig, targetHead;
    if (mode == PreventionMode::PushBack) {
        if (mArmSwinging) {
            if (!mPushBackRigPositions.empty()) {
                // While swinging, the oldest stored pair is used, which takes the player back as
                // far as the list reaches.
                targetRig = mPushBackRigPositions.front();
                targetHead = mPushBackHeadsetPositions.front();
                mPushBackRigPositions.assign(cPreviousPushbackPositionSize, *targetRig);
                mPushBackHeadsetPositions.assign(cPreviousPushbackPositionSize, *targetHead);
            }
        } else {
            // Otherwise the newest pair is dropped and the one before it used. A single remaining
            // pair is kept and used again.
            if (mPushBackRigPositions.size() > 1) {
                mPushBackRigPositions.pop_back();
                mPushBackHeadsetPositions.pop_back();
            }
            if (!mPushBackRigPositions.empty()) {
                targetRig = mPushBackRigPositions.back();
                targetHead = mPushBackHeadsetPositions.back();
            }
        }
    } else {
        auto& rigs = mRewindRigPositions;
        auto& heads = mRewindHeadsetPositions;
        // The newest saved position counts as the first. With 5 saved and 3 to rewind, two are
        // removed and the third newest becomes the target, which stays in the list for a later
        // rewind.
        const size_t back = static_cast<size_t>(std::max(rewindNumSavedPositionsToRewind, 1));
        if (rigs.size() >= back && heads.size() >= back) {
            for (size_t i = 0; i + 1 < back; ++i) {
                rigs.pop_back();
                heads.pop_back();
            }
        } else {
            for (size_t counter = 1; counter < heads.size();) {
                heads.pop_back();
                if (!rigs.empty()) rigs.pop_back();
                ++counter;
            }
        }
        if (!rigs.empty() && !heads.empty()) {
            targetRig = rigs.back();
            targetHead = heads.back();
        }
    }

    if (targetRig && targetHead) {
        // The head goes back to where it stood; the rig keeps the target's height. Only the
        // horizontal change of the head's place on the rig is carried over, so walking in the
        // play area and walking by swinging are both undone.
        const Vec3 currentRig = RigPosition();
        const Vec3 currentHead = HeadPosition();
        const Vec3 offsetThen = vector3XZOnly(*targetHead - *targetRig);
        const Vec3 offsetNow = vector3XZOnly(currentHead - currentRig);
        // Example along x: the target had rig 0 and head 0.5, now the rig is at 4 and the head at
        // 4.2. The rig goes to 0 + 0.5 - 0.2 = 0.3, and the head, still 0.2 ahead of it, lands on
        // 0.5 again.
        SetRigPosition(*targetRig + offsetThen - offsetNow);
    }
    // These three steps read the head and rig, so they must follow the move.
    mPreviousAngleCheckHeadsetPosition = HeadPosition();
    SeedHeightHistory();
    FillPushBack();

    if (mode == PreventionMode::PushBack) {
        // During a full rewind the out-of-bounds state is left for BackInBounds to end.
        if (!mRewindInProgress) {
            mCurrentPreventionReason = PreventionReason::NONE;
            mOutOfBounds = false;
        }
        if (mPushBackOverrideActive) {
            mPushBackOverrideValue = pushBackOverrideMaxTokens;
            mPushBackOverrideActive = false;
        }
        return;
    }
    After(rewindFadeInSec, [this] { BackInBounds(); });
    // BackInBounds does nothing while this is set, so it must be cleared before the fade-in delay
    // runs out.
    mRewindInProgress = false;
}

// Ends the out-of-bounds state after the fade-in delay. If another rewind is in progress, that
// one's own call does it.
void Pendulor::BackInBounds() {
    if (mRewindInProgress) return;
    mCurrentPreventionReason = PreventionReason::NONE;
    mOutOfBounds = false;
    if (mPushBackOverrideActive) {
        mPushBackOverrideValue = pushBackOverrideMaxTokens;
        mPushBackOverrideActive = false;
    }
}

void Pendulor::moveCameraRig(const Vec3& newPosition, PreventionReason reason) {
    if (!mRigObject) return;
    mOutOfBounds = true;
    mCurrentPreventionReason = reason;
    ClearChecks();
    mLatestArtificialMovement = 0;
    mLatestArtificialRotation = platform::Math::Identity();
    // Drops all earlier positions, so no later correction can carry the player back across this
    // move.
    mRewindRigPositions.clear();
    mRewindHeadsetPositions.clear();
    mPushBackRigPositions.clear();
    mPushBackHeadsetPositions.clear();
    SetRigPosition(newPosition);
    SeedHeightHistory();
    FillPushBack();
    // Must come before the AdjustRig calls below, which return at once while out of bounds.
    mOutOfBounds = false;
    mCurrentPreventionReason = PreventionReason::NONE;
    saveRewindPosition(true);
    if (raycastOnlyHeightAdjustWhileArmSwinging) {
        // Takes the ground at the new place as the reference, so the next swing start does not
        // mistake the move for a climb or fall.
        mLastRaycastHitWhileArmSwinging = GroundRay(HeadPosition());
        AdjustRig();
    } else if (mPlayAreaHeightAdjustmentPaused) {
        AdjustRig();
    }
}

void Pendulor::RefillTokens(float dt) {
    mPushBackOverrideValue =
        std::clamp(mPushBackOverrideValue + pushBackOverrideRefillPerSec * dt, 0.0f, pushBackOverrideMaxTokens);
    // Less than one whole token means no push-back. From 0.25 tokens at 0.5 per second, 2 seconds
    // give 1.25 and push-backs are allowed again.
    mPushBackOverrideActive = mPushBackOverrideValue < 1;
}

void Pendulor::TakeToken() {
    // The count stops at 0. Going from 1.5 to 0.5 already turns the override on, so it does not
    // wait for the next refill.
    mPushBackOverrideValue = std::clamp(mPushBackOverrideValue - 1, 0.0f, pushBackOverrideMaxTokens);
    if (mPushBackOverrideValue < 1) mPushBackOverrideActive = true;
}

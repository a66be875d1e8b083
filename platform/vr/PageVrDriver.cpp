#include "platform/vr/PageVrDriver.h"

namespace platform {

PageVrDriver::PageVrDriver() {
    // Until the page's first frame: standing, hands by the sides, not on a head yet.
    mLatest.inputFocus = false;
}

void PageVrDriver::Feed(const VrFrameInput& frame) {
    const bool boundary = mBoundaryPending || frame.boundaryChanged;
    const VrFrameInput before = std::move(mLatest);
    mLatest = frame;
    if (!frame.boundaryChanged && boundary) {
        // A play area not yet polled survives a newer frame without one.
        mLatest.boundaryConfigured = before.boundaryConfigured;
        mLatest.boundary = before.boundary;
    }
    mLatest.boundaryChanged = boundary;
    mBoundaryPending = boundary;
    mPressedSincePoll |= frame.buttons;
    mRecenterPending = mRecenterPending || frame.recenter;
    mNewSincePoll = true;
    mFed = true;
    ++mFrames;
}

void PageVrDriver::Lost() {
    mLatest.buttons = 0;
    mLatest.inputFocus = false;
    mPressedSincePoll = 0;
    mRecenterPending = false;
    mHeadVelocity = mLeftVelocity = mRightVelocity = Vec3(0);
}

void PageVrDriver::Poll(double time, VrFrameInput& frame) {
    // A page's frame time longer than this is a stall, not a pace to carry on at.
    constexpr double cMostFrameSeconds = 0.1;
    if (mNewSincePoll) {
        mNewSincePoll = false;
        const double gap = mLatestAt >= 0 ? time - mLatestAt : 0;
        if (gap > 0 && gap <= cMostFrameSeconds) {
            const float perSecond = static_cast<float>(1.0 / gap);
            // Faster than a hand or a head moves is a jump (tracking found again, a step put
            // down at once), not a way to carry on along.
            constexpr float cFastestMetresPerSecond = 5.0f;
            auto motion = [perSecond](const Vec3& to, const Vec3& from) {
                const Vec3 v = (to - from) * perSecond;
                return glm::length(v) <= cFastestMetresPerSecond ? v : Vec3(0);
            };
            mHeadVelocity = motion(mLatest.head.position, mPreviousHead);
            mLeftVelocity = motion(mLatest.leftHand.position, mPreviousLeft);
            mRightVelocity = motion(mLatest.rightHand.position, mPreviousRight);
        } else {
            mHeadVelocity = mLeftVelocity = mRightVelocity = Vec3(0);
        }
        mPreviousAt = mLatestAt;
        mLatestAt = time;
        mPreviousHead = mLatest.head.position;
        mPreviousLeft = mLatest.leftHand.position;
        mPreviousRight = mLatest.rightHand.position;
    }
    frame = mLatest;
    const double ahead = time - mLatestAt, frameSeconds = mLatestAt - mPreviousAt;
    if (mLatestAt >= 0 && mPreviousAt >= 0 && ahead > 0 && ahead < frameSeconds && frameSeconds <= cMostFrameSeconds) {
        const float t = static_cast<float>(ahead);
        frame.head.position += mHeadVelocity * t;
        frame.leftHand.position += mLeftVelocity * t;
        frame.rightHand.position += mRightVelocity * t;
    }
    frame.buttons |= mPressedSincePoll;
    frame.recenter = mRecenterPending;
    mPressedSincePoll = 0;
    mBoundaryPending = mRecenterPending = false;
    mLatest.boundaryChanged = mLatest.recenter = false;  // once per asking
}

}  // namespace platform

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
    mFed = true;
    ++mFrames;
}

void PageVrDriver::Lost() {
    mLatest.buttons = 0;
    mLatest.inputFocus = false;
    mPressedSincePoll = 0;
    mRecenterPending = false;
}

void PageVrDriver::Poll(double, VrFrameInput& frame) {
    frame = mLatest;
    frame.buttons |= mPressedSincePoll;
    frame.recenter = mRecenterPending;
    mPressedSincePoll = 0;
    mBoundaryPending = mRecenterPending = false;
    mLatest.boundaryChanged = mLatest.recenter = false;  // once per asking
}

}  // namespace platform

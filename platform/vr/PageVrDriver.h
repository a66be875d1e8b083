// PageVrDriver: a headset whose tracking and controllers are in a web page (its WebXR session,
// or the page's desktop controls standing in for one). The page's frames arrive between polls,
// already in the headset's terms (tracking space, raw buttons); the newest counts. A button
// pressed and let go between two polls is still seen held for one frame, so no press is lost
// when the page's display runs faster than the device. When the page goes, the hands open and
// input focus is lost, as when a person takes the headset off.
//
// A page may track slower than the device steps (a browser drawing at 30 or 72 Hz against the
// device's 90): between its frames the head and hands carry on along the way they were moving,
// for at most one of the page's frame times, as a headset's own runtime predicts a pose. Hand
// movement is read per physics step (an arm swing), and a pose that stood still for two device
// frames and then jumped would read as no swing at all.
#pragma once

#include <cstdint>

#include "platform/vr/VrDriver.h"

namespace platform {

class PageVrDriver : public VrDriver {
public:
    PageVrDriver();
    void Poll(double time, VrFrameInput& frame) override;

    // One frame from the page. `boundaryChanged` in it is kept until the next poll.
    void Feed(const VrFrameInput& frame);
    // The page went away (or another took over): nothing is held any more.
    void Lost();

    bool fed() const { return mFed; }
    uint64_t framesFed() const { return mFrames; }

private:
    VrFrameInput mLatest;
    bool mNewSincePoll = false;
    double mLatestAt = -1, mPreviousAt = -1;  // the polls that first saw the newest two frames
    Vec3 mPreviousHead{0}, mPreviousLeft{0}, mPreviousRight{0};
    Vec3 mHeadVelocity{0}, mLeftVelocity{0}, mRightVelocity{0};
    uint32_t mPressedSincePoll = 0;  // buttons that were down in some frame since the last poll
    bool mBoundaryPending = false;
    bool mRecenterPending = false;
    bool mFed = false;
    uint64_t mFrames = 0;
};

}  // namespace platform

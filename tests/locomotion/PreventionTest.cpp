// Walls, table edges and drops: the arm-swing walker is kept out and put back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "LocomotionFixture.h"
#include "locomotion/HeadsetCollider.h"

using namespace loco_test;
using platform::LogLevel;
using Reason = Pendulor::PreventionReason;

namespace {

TEST_F(Walk, SwingingIntoAWallPushesTheHeadBackOutEveryTime) {
    Floor();
    Box("Wall", {0, 1.5f, 3}, {10, 3, 1});
    MakePlayer();
    HoldTriggers(true);
    float deepest = 0;
    for (int i = 0; i < 360; ++i) {
        SwingFrames(1);
        deepest = std::max(deepest, HeadPosition().z);
    }
    // The head sphere (radius 0.11) may graze the face within one step, never pass it.
    EXPECT_LT(deepest, 2.5f);
    EXPECT_GT(HeadPosition().z, 2.0f);  // walked right up to it
    EXPECT_NEAR(BodyPosition().y, 0, 1e-4f);
    // Pushing on for seconds empties the push-back bucket, so some corrections were rewinds;
    // once the player lets go, every correction has ended.
    HoldTriggers(false);
    StillFrames(90);
    EXPECT_FALSE(pendulor->outOfBounds());
    EXPECT_EQ(pendulor->currentPreventionReason(), Reason::NONE);
}

TEST_F(Walk, AWallClipRewindsSavedPositionsBackAfterTheFadeAndSettles) {
    Floor();
    Box("Wall", {0, 1.5f, 3}, {10, 3, 1});
    MakePlayer();
    pendulor->preventWallClipMode = Pendulor::PreventionMode::Rewind;
    HoldTriggers(true);
    int frames = 0;
    while (!pendulor->outOfBounds() && frames++ < 600) SwingFrames(1);
    ASSERT_TRUE(pendulor->outOfBounds());
    EXPECT_EQ(pendulor->currentPreventionReason(), Reason::HEADSET);
    EXPECT_TRUE(Logged(LogLevel::Warning, "fadeout"));
    const float clipZ = HeadPosition().z;
    SwingFrames(12);  // 0.133 s: not yet
    EXPECT_NEAR(HeadPosition().z, clipZ, 1e-4f);
    SwingFrames(3);  // past 0.15 s: moved back seven saved positions, each at least 5 cm apart
    EXPECT_LT(HeadPosition().z, clipZ - 0.3f);
    EXPECT_TRUE(pendulor->outOfBounds());
    EXPECT_FALSE(pendulor->headsetCollider()->inGeometry);
    SwingFrames(32);  // 0.35 s after the rewind the player is back in bounds and walks again
    EXPECT_FALSE(pendulor->outOfBounds());
    EXPECT_EQ(pendulor->currentPreventionReason(), Reason::NONE);
    const float resumed = HeadPosition().z;
    SwingFrames(10);
    EXPECT_GT(HeadPosition().z, resumed);
}

// Walks straight ahead for four seconds; the lowest and highest the body stood meanwhile.
std::pair<float, float> WalkAhead(Walk& w, const std::function<void(int)>& frame) {
    float lowest = 0, highest = 0;
    for (int i = 0; i < 360; ++i) {
        frame(1);
        lowest = std::min(lowest, w.BodyY());
        highest = std::max(highest, w.BodyY());
    }
    return {lowest, highest};
}

TEST_F(Walk, ATableIsNotWalkedOnto) {
    Floor();
    Box("Table", {0, 0.375f, 3.5f}, {2, 0.75f, 2});
    MakePlayer();
    HoldTriggers(true);
    const auto [lowest, highest] = WalkAhead(*this, [this](int n) { SwingFrames(n); });
    EXPECT_NEAR(lowest, 0, 1e-4f);
    EXPECT_NEAR(highest, 0, 1e-4f);  // a step up of 0.75 m is pushed back at once
    // At most one step over the edge, while a rewind (the bucket ran dry) waits to happen.
    EXPECT_LT(HeadPosition().z, 2.5f + 8.0f / 90.0f);
    EXPECT_GT(HeadPosition().z, 2.0f);
}

TEST_F(Walk, ADropIsNotWalkedOff) {
    Floor(0, -20, 3);
    Floor(-1, 3, 20);
    MakePlayer();
    HoldTriggers(true);
    const auto [lowest, highest] = WalkAhead(*this, [this](int n) { SwingFrames(n); });
    EXPECT_NEAR(lowest, 0, 1e-4f);  // the fall is rewound before the rig follows the ground down
    EXPECT_NEAR(highest, 0, 1e-4f);
    EXPECT_LT(HeadPosition().z, 3.0f);
    EXPECT_GT(HeadPosition().z, 2.0f);
    EXPECT_TRUE(Logged(LogLevel::Warning, "fadeout"));
}

}  // namespace

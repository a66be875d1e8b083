// The authored cabin's walls against every way a scripted or desktop player swings into them:
// steps that repeat exactly (hands faster than full speed, a constant-speed swing, a steady
// lean) must be stopped as surely as a real headset's noisy ones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LocomotionFixture.h"
#include "platform/core/SceneManager.h"
#include "support/TempContent.h"
#include "world/doors/DoorController.h"

using namespace loco_test;

namespace {

class CabinWalk : public Walk {
protected:
    CabinWalk() : Walk({.name = "actor", .contentRoot = testing_support::GameContent(), .echoLog = false}) {}

    void SetUp() override { ASSERT_NE(rt.GetSceneManager().LoadScene("Cabin"), nullptr); }

    // Hands swing `amplitude` metres each way at `hertz`: a sine (a person) or a triangle
    // (constant hand speed, as a desktop or scripted player swings). `yaw` turns the hands.
    void Swing(int frames, float amplitude, float hertz, bool constant, float yaw) {
        driver->state.leftHand.rotation = driver->state.rightHand.rotation = platform::Math::Euler(0, yaw, 0);
        const platform::Quat turn = platform::Math::Euler(0, yaw, 0);
        for (int i = 0; i < frames; ++i) {
            const double phase = std::fmod(mSwingTime * hertz, 1.0);
            const float wave = constant ? static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase)
                                        : static_cast<float>(std::sin(phase * 2 * M_PI));
            const float z = amplitude * wave;
            driver->state.leftHand.position = turn * Vec3{-0.2f, 1.1f, 0.2f + z};
            driver->state.rightHand.position = turn * Vec3{0.2f, 1.1f, 0.2f - z};
            mSwingTime += 1.0 / 90.0;
            rt.Step();
            Watch();
        }
    }
    void Watch() {
        const Vec3 head = HeadPosition();
        farthest = mNorthward ? std::max(farthest, head.z) : std::min(farthest, head.z);
    }
    bool mNorthward = true;
    float farthest = 0;
};

// The hall's front wall faces the start at z = -3 (0.2 thick); the gate's blocker stands across
// the drive at z = -14 (0.12 thick). A head past the far face has gone through.
TEST_F(CabinWalk, NoSwingCarriesTheHeadThroughAWall) {
    struct Case {
        std::string name;
        Vec3 start;
        float yaw;       // 0 walks north, 180 south
        float amplitude;  // metres each way
        float hertz;
        bool constant;
        float farFace;    // the wall's far side along the walk
    };
    // Hand speed is 4 × amplitude × hertz; 3 m/s of it is full speed (8 m/s of walking).
    const std::vector<Case> cases = {
        {"2 m/s, constant", {-1.25f, 0, -5}, 0, 0.1f, 1.9f, true, -2.9f},
        {"4 m/s, constant", {-1.25f, 0, -5}, 0, 0.1f, 3.75f, true, -2.9f},
        {"8 m/s, constant", {-1.25f, 0, -5}, 0, 0.15f, 5.0f, true, -2.9f},
        {"hands past full speed", {1.25f, 0, -5}, 0, 0.25f, 9.0f, true, -2.9f},
        {"4 m/s, a person's swing", {1.25f, 0, -5}, 0, 0.15f, 4.0f, false, -2.9f},
        {"8 m/s, a person's swing", {-1.25f, 0, -5}, 0, 0.3f, 4.0f, false, -2.9f},
        {"the gate at full speed", {0, 0, -11}, 180, 0.25f, 6.0f, true, -14.06f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (body) {
            platform::Object::Destroy(body);
            rt.Run(2);
        }
        MakePlayer(c.start);
        mNorthward = c.yaw == 0;
        farthest = HeadPosition().z;
        HoldTriggers(true);
        Swing(5 * 90, c.amplitude, c.hertz, c.constant, c.yaw);
        HoldTriggers(false);
        StillFrames(90);
        Watch();
        if (mNorthward) {
            EXPECT_LT(farthest, c.farFace) << "head reached z " << farthest;
            EXPECT_GT(farthest, c.farFace - 0.6f) << "never walked up to the wall";
        } else {
            EXPECT_GT(farthest, c.farFace) << "head reached z " << farthest;
            EXPECT_LT(farthest, c.farFace + 0.6f) << "never walked up to the blocker";
        }
    }
}

// Standing 0.5 m from the front wall and leaning 1.8 m into it, steadily: the head is put back.
TEST_F(CabinWalk, ASteadyLeanIntoTheFrontWallIsPushedBack) {
    MakePlayer({-1.25f, 0, -3.1f - 0.5f});
    farthest = HeadPosition().z;
    for (int i = 0; i <= 180; ++i) {
        driver->state.head.position = {0, 1.6f, 1.8f * static_cast<float>(i) / 180.0f};
        rt.Step();
        Watch();
    }
    StillFrames(90);
    Watch();
    EXPECT_LT(farthest, -2.9f) << "head reached z " << farthest;
}

// The front door stands in the doorway at z = -3: shut, it stops the player like the wall
// beside it; open, the player walks into the hall.
TEST_F(CabinWalk, TheShutFrontDoorBlocksTheWayAndTheOpenOneLetsThePlayerIn) {
    MakePlayer({0, 0, -5});
    farthest = HeadPosition().z;
    HoldTriggers(true);
    Swing(4 * 90, 0.1f, 3.75f, true, 0);
    EXPECT_LT(farthest, -2.97f) << "walked through the shut door to z " << farthest;
    EXPECT_GT(farthest, -3.6f) << "never walked up to the door";

    ASSERT_NE(DoorController::Get(), nullptr);
    DoorController::Get()->OpenFrontDoor();
    HoldTriggers(false);
    StillFrames(45);
    HoldTriggers(true);
    Swing(2 * 90, 0.1f, 3.75f, true, 0);
    EXPECT_GT(HeadPosition().z, -1.5f) << "the open door still stops the player";
}

}  // namespace

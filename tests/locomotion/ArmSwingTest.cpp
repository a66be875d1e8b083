// Walking by swinging the arms, through the simulated headset on the simulated clock.
#include <gtest/gtest.h>

#include <vector>

#include "LocomotionFixture.h"
#include "platform/core/SceneManager.h"
#include "support/TempContent.h"

using namespace loco_test;
using platform::LogLevel;

namespace {

// Length of one simulated step in seconds, at 90 steps per second. It turns speeds into distance
// per step: 8 m/s is 8 / 90, about 0.089 m.
constexpr float cStep = 1.0f / 90.0f;

TEST_F(Walk, SetUpTakesTheStepTo90AndWalkingForwardKeepsTheRigOnTheGround) {
    Floor();
    MakePlayer();
    EXPECT_TRUE(pendulor->SetupComplete());
    EXPECT_TRUE(Logged(LogLevel::Warning,
                       "Pendulor.verifySettings():: Fixed Timestep is set to 0.02.  Since you have "
                       "generalAutoAdjustFixedTimestep set to true, Pendulor will auto adjust this value to 0.01111111 "
                       "(90 steps per second) for you."));
    // The step really was changed, not just announced: from 0.02 to 1 / 90.
    EXPECT_FLOAT_EQ(platform::Time::fixedDeltaTime(), Pendulor::cFixedTimestep);
    // The head collider was made under the centre eye.
    ASSERT_NE(pendulor->headset(), nullptr);
    EXPECT_EQ(pendulor->headset()->transform().parent(), rig->centerEyeAnchor());

    // Swinging without the trigger does nothing; with it the player walks where the hands point.
    SwingFrames(90);
    // Ninety frames of swinging, a full second, leave the body where it was.
    EXPECT_NEAR(BodyPosition().z, 0, 1e-5f);
    HoldTriggers(true);
    SwingFrames(180);
    EXPECT_GT(BodyPosition().z, 2.0f);
    EXPECT_NEAR(BodyPosition().x, 0, 1e-3f);
    // The body's own capsule is never taken for ground.
    EXPECT_NEAR(BodyPosition().y, 0, 1e-4f);
}

TEST_F(Walk, LettingGoCoastsToAStopInTheLastDirectionWithinTheStoppingTime) {
    Floor();
    MakePlayer();
    HoldTriggers(true);
    SwingFrames(120);
    // The player must be moving here, or the coasting checks below would pass or fail for the
    // wrong reason.
    ASSERT_GT(pendulor->latestArtificialMovement(), 0);
    HoldTriggers(false);
    // The hands turn to the right as the trigger is let go: the coast keeps the old heading.
    driver->state.leftHand.rotation = driver->state.rightHand.rotation = platform::Math::Euler(0, 90, 0);
    const Vec3 atRelease = BodyPosition();
    // Three frames are about 0.03 s, well inside the stopping time, so the body must still be
    // gaining ground.
    StillFrames(3);
    EXPECT_GT(BodyPosition().z, atRelease.z);  // still moving
    // 0.35 × 90 is 31.5, cut to 31, plus 2 for rounding: 33 frames. With the three above that
    // makes 36, or 0.4 s since the release.
    StillFrames(static_cast<int>(0.35f * 90) + 2);
    const Vec3 stopped = BodyPosition();
    // Had the coast followed the turned hands, it would have drifted along x.
    EXPECT_NEAR(stopped.x, atRelease.x, 1e-4f);
    EXPECT_FALSE(pendulor->armSwinging());
    StillFrames(30);
    // Compared exactly: once stopped, the body does not creep at all.
    EXPECT_EQ(BodyPosition(), stopped);
}

TEST_F(Walk, HoldingTheTriggerWithStillArmsSlowsNoFasterThanMovingInertia) {
    Floor();
    MakePlayer();
    HoldTriggers(true);
    SwingFrames(120);
    // Distance covered in each frame after the arms go still. The first entry already belongs to a
    // still frame.
    std::vector<float> steps;
    float last = BodyPosition().z;
    for (int i = 0; i < 90; ++i) {
        StillFrames(1);
        steps.push_back(BodyPosition().z - last);
        last = BodyPosition().z;
    }
    // Speed falls by at most the max speed per 0.5 s: per step, 8 / 0.5 × step² of distance.
    const float maxDrop = 8.0f / 0.5f * cStep * cStep;
    // Starts at 1 because each step is measured against the one before. The extra 1e-6 allows for
    // float rounding when positions are subtracted.
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i], steps[i - 1] - maxDrop - 1e-6f) << "step " << i;
    EXPECT_GT(steps.front(), 0);
    // The loop ran 90 steps, twice the 45 that slowing from full speed can take.
    EXPECT_NEAR(steps.back(), 0, 1e-6f);  // at rest within the half second
}

TEST_F(Walk, ControllersFasterThanFullSpeedWalkExactlyAtMaxSpeedWithBothControllers) {
    Floor();
    MakePlayer();
    HoldTriggers(true);
    // 0.1 m a step each way: 9 m/s of hand speed, three times what counts as full speed.
    float last = BodyPosition().z;
    float step = 0;
    for (int i = 0; i < 20; ++i) {
        // The hands swap between two places every frame and in opposite directions, so each moves
        // 0.1 m per step and the pattern repeats exactly.
        const float z = (i % 2) ? 0.1f : 0.0f;
        driver->state.leftHand.position = {-0.2f, 1.1f, 0.2f + z};
        driver->state.rightHand.position = {0.2f, 1.1f, 0.2f - z};
        rt.Step();
        // Overwritten each round, so only the last of the twenty steps is compared, after the
        // speed has had time to build up.
        step = BodyPosition().z - last;
        last = BodyPosition().z;
    }
    // Either trigger holds both move buttons, so both controllers and their coefficient (1) count.
    EXPECT_NEAR(step, 8.0f * cStep, 1e-4f);
}

TEST_F(Walk, OutOfRangeSettingsAreIgnoredWithAWarning) {
    Floor();
    MakePlayer();
    struct Case {
        std::function<void()> set;
        // Returns float for every setting so that one table can hold them all; the integer cache
        // size is cast to fit.
        std::function<float()> get;
        // The value in force before the bad request, which must still be there after it.
        float before;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {[&] { pendulor->SetArmSwingBothControllersCoefficient(12); },
         [&] { return pendulor->armSwingBothControllersCoefficient(); }, 1,
         "Pendulor:armSwingBothControllersCoefficient:: Requested new value 12 is out of range (0..10)"},
        {[&] { pendulor->SetArmSwingSingleControllerCoefficient(-1); },
         [&] { return pendulor->armSwingSingleControllerCoefficient(); }, 0.7f,
         "Pendulor:armSwingSingleControllerCoefficient:: Requested new value -1 is out of range (0..10)"},
        {[&] { pendulor->SetRaycastAverageHeightCacheSize(91); },
         [&] { return static_cast<float>(pendulor->raycastAverageHeightCacheSize()); }, 3,
         "Pendulor:raycastAverageHeightCacheSize:: Requested new value 91 is out of range (2..90)"},
        {[&] { pendulor->SetPreventClimbingMaxAnglePlayerCanClimb(95); },
         [&] { return pendulor->preventClimbingMaxAnglePlayerCanClimb(); }, 45.005f,
         "Pendulor:preventClimbingMaxAnglePlayerCanClimb:: Requested new value 95 is out of range (0..90)"},
        {[&] { pendulor->SetPreventWallClipMinAngleToTrigger(-5); },
         [&] { return pendulor->preventWallClipMinAngleToTrigger(); }, 20,
         "Pendulor:preventWallClipMinAngleToTrigger:: Requested new value -5 is out of range (0..90)"},
    };
    for (const Case& c : cases) {
        c.set();
        // The refused value is dropped, not clamped: asking for 12 leaves 1, not the upper bound
        // of 10.
        EXPECT_FLOAT_EQ(c.get(), c.before) << c.warning;
        EXPECT_TRUE(Logged(LogLevel::Warning, c.warning)) << c.warning;
    }
    pendulor->SetArmSwingBothControllersCoefficient(10);  // the bound itself is in range
    EXPECT_FLOAT_EQ(pendulor->armSwingBothControllersCoefficient(), 10);
}

TEST_F(Walk, TheTutorialWalkIsReportedOnceAfterThreeMetresAndAgainAfterARestart) {
    Floor();
    MakePlayer();
    int registered = 0;
    platform::Subscription s = controller->OnArmMovementRegistered.Add([&] { ++registered; });
    EXPECT_TRUE(Logged(LogLevel::Info, "ArmSwing: Setting up reset"));
    HoldTriggers(true);
    float start = BodyPosition().z;
    while (registered == 0 && BodyPosition().z - start < 5) SwingFrames(1);
    // The loop also ends after 5 m without a report, so this check tells the two endings apart.
    EXPECT_EQ(registered, 1);
    // The distance is read once per frame, and a full-speed step is about 0.089 m, so the report
    // may be seen up to one step late; 0.1 covers that.
    EXPECT_NEAR(BodyPosition().z - start, 3.0f, 0.1f);
    // Two more seconds of walking go well past another three metres, yet the count must not rise
    // without a restart.
    SwingFrames(180);
    EXPECT_EQ(registered, 1);
    controller->OnMovementRestarted.Invoke();
    // Measured anew from where the player stands at the restart: the metres walked since the first
    // report must not count towards the second.
    start = BodyPosition().z;
    while (registered == 1 && BodyPosition().z - start < 5) SwingFrames(1);
    EXPECT_EQ(registered, 2);
    EXPECT_NEAR(BodyPosition().z - start, 3.0f, 0.1f);
}

}  // namespace

// Content sets the fields directly: what it sets goes through the same checks as the setters.
TEST(PendulorFromContent, OutOfRangeSettingsWarnAndKeepTheDefault) {
    testing_support::TempContent content;
    // Three values lie outside their ranges and two inside. Mixing them in one component shows
    // that a refused value does not stop the others from being applied.
    content.Write("Scenes/Walker.json", R"({"objects": [{"name": "ArmSwing", "components": [{"type": "Pendulor",
        "armSwingBothControllersCoefficient": 12, "armSwingSingleControllerCoefficient": 0.5,
        "raycastAverageHeightCacheSize": 91, "preventFallingMaxAnglePlayerCanFall": -5,
        "preventWallClipMinAngleToTrigger": 30}]}]})");
    platform::Runtime rt({.name = "actor", .contentRoot = content.root(), .echoLog = false});
    platform::Runtime::Scope scope(rt);
    ASSERT_NE(rt.GetSceneManager().LoadScene("Walker"), nullptr);
    auto* pendulor = platform::GameObject::Find("ArmSwing")->GetComponent<Pendulor>();
    ASSERT_NE(pendulor, nullptr);
    // The three refused fields hold their defaults, 1, 3 and 60, while 0.5 and 30 are taken from
    // the content.
    EXPECT_EQ(pendulor->armSwingBothControllersCoefficient(), 1.0f);
    EXPECT_EQ(pendulor->armSwingSingleControllerCoefficient(), 0.5f);
    EXPECT_EQ(pendulor->raycastAverageHeightCacheSize(), 3);
    EXPECT_EQ(pendulor->preventFallingMaxAnglePlayerCanFall(), 60.0f);
    EXPECT_EQ(pendulor->preventWallClipMinAngleToTrigger(), 30.0f);
    // The texts have the same form as the setters' warnings, with the refused value and the range
    // in them.
    for (const char* warning :
         {"Pendulor:armSwingBothControllersCoefficient:: Requested new value 12 is out of range (0..10)",
          "Pendulor:raycastAverageHeightCacheSize:: Requested new value 91 is out of range (2..90)",
          "Pendulor:preventFallingMaxAnglePlayerCanFall:: Requested new value -5 is out of range (0..90)"})
        EXPECT_TRUE(rt.GetLog().Contains(platform::LogLevel::Warning, warning)) << warning;
}

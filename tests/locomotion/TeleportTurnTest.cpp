// Snap turning and the teleport helpers, with the teleport framework of the simulated headset.
#include <gtest/gtest.h>

#include <vector>

#include "LocomotionFixture.h"
#include "locomotion/RigTurn.h"
#include "locomotion/TeleportRotationCleaner.h"
#include "platform/vr/LocomotionController.h"
#include "platform/vr/LocomotionTeleport.h"

using namespace loco_test;
using platform::LocomotionTeleport;
using platform::LogLevel;

namespace {

// Fixture that builds a player with the teleport components on a child object and a RigTurn on the
// body itself. The controller's rotation and teleport events are recorded in turns and teleported,
// so a test can compare what was reported with the actual yaw.
class Teleporting : public Walk {
protected:
    void SetUp() override {
        Floor();
        MakePlayer();
        auto* system = platform::GameObject::Create("Teleport", &body->transform());
        system->AddComponent<platform::LocomotionController>()->cameraRig.Reset(rig);
        teleport = system->AddComponent<LocomotionTeleport>();
        system->AddComponent<platform::TeleportTransitionInstant>();
        cleaner = system->AddComponent<TeleportRotationCleaner>();
        turn = body->AddComponent<RigTurn>();
        turn->_Teleport.Reset(teleport);
        rotations = controller->OnRotationRegistered.Add([this](float a) { turns.push_back(a); });
        teleports = controller->OnTeleportRegistered.Add([this] { ++teleported; });
        rt.Run(2);
    }
    float Yaw() const { return body->transform().eulerAngles().y; }
    // The buttons are down for exactly one frame and up for the next, so two calls in a row count
    // as two separate presses rather than one long hold.
    void Press(uint32_t buttons) {
        driver->Press(buttons);
        rt.Step();
        driver->Release(buttons);
        rt.Step();
    }

    LocomotionTeleport* teleport = nullptr;
    TeleportRotationCleaner* cleaner = nullptr;
    RigTurn* turn = nullptr;
    std::vector<float> turns;
    int teleported = 0;
    // Declared after turns and teleported, which their handlers write through this, so they are
    // destroyed first.
    platform::Subscription rotations, teleports;
};

TEST_F(Teleporting, TheThumbstickTurnsInStepsButNotWhileAiming) {
    Press(platform::RThumbstickRight);
    EXPECT_NEAR(Yaw(), 45, 1e-3f);
    Press(platform::RThumbstickLeft);
    Press(platform::RThumbstickLeft);
    // 45 - 45 - 45 is -45 degrees, which reads back as 315.
    EXPECT_NEAR(Yaw(), 315, 1e-3f);
    EXPECT_EQ(turns, (std::vector<float>{45, -45, -45}));
    // Both in one frame: left, then right.
    Press(platform::RThumbstickLeft | platform::RThumbstickRight);
    // The two steps cancel out, so the yaw is still 315 although both are reported.
    EXPECT_NEAR(Yaw(), 315, 1e-3f);
    EXPECT_EQ(turns, (std::vector<float>{45, -45, -45, -45, 45}));
    teleport->BeginAim();
    Press(platform::RThumbstickRight);
    // A press during aiming is dropped, not queued: after EndAim the next press adds one entry,
    // giving 6 and not 7.
    EXPECT_EQ(turns.size(), 5u);
    teleport->EndAim(false);
    Press(platform::RThumbstickRight);
    EXPECT_EQ(turns.size(), 6u);
}

TEST_F(Teleporting, AimingBlocksSwitchingAndATeleportLevelsTheViewAndIsReported) {
    ASSERT_TRUE(cleaner->EventsSet());
    teleport->BeginAim();
    EXPECT_FALSE(controller->IsMovementSwitchEnabled);
    teleport->EndAim(false);  // let go without a destination
    EXPECT_TRUE(controller->IsMovementSwitchEnabled);
    // Ending the aim unlocks switching again, but with false it is not counted as a teleport.
    EXPECT_EQ(teleported, 0);

    // A teleport that left the tracking space pitched and rolled: only the heading stays.
    rig->trackingSpace()->SetLocalEulerAngles({10, 30, 5});
    teleport->BeginAim();
    teleport->SetDestination({2, 0, 5});
    teleport->EndAim(true);
    EXPECT_EQ(teleported, 1);
    EXPECT_TRUE(Logged(LogLevel::Info, "TeleportRotation: Clearing"));
    const Vec3 euler = rig->trackingSpace()->localEulerAngles();
    EXPECT_NEAR(euler.x, 0, 1e-3f);
    EXPECT_NEAR(euler.z, 0, 1e-3f);
    EXPECT_NEAR(euler.y, 30, 1e-3f);
    EXPECT_TRUE(controller->IsMovementSwitchEnabled);

    // Disabled (arm swinging chosen), it no longer listens.
    cleaner->gameObject().SetActive(false);
    EXPECT_FALSE(cleaner->EventsSet());
}

}  // namespace

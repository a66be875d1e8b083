// The VR player walks, in the play space, into the cabin's well: both devices learn the game is
// lost and the VR player is placed at the well's death view.
#include "app/play/actor/ItemGestures.h"
#include "flow/LobbyWalk.h"
#include "net/ActorNetworkedData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"

using namespace flow_test;
using cabin::play::actor::ItemGestures;
using platform::LogLevel;
using platform::Vec3;

namespace {

// The scope must be open before Get(), which answers for the device entered. It closes on return,
// so one test can ask both devices in turn.
ActorNetworkedData::GameEndState EndOn(Device& device) {
    auto scope = device.Enter();
    return ActorNetworkedData::Get()->EndState();
}

// The result of Find is used unchecked, so the path must name an object present on that device.
Vec3 Where(Device& device, const std::string& path) {
    auto scope = device.Enter();
    return platform::GameObject::Find(path)->transform().position();
}

TEST_F(Lobby, WalkingIntoTheWellLosesTheGameOnBothDevicesAndShowsTheWellFromAbove) {
    std::string roomName;
    d.StartReturning();
    ASSERT_TRUE(Meet(roomName));
    Device& actor = d.actor();
    platform::ScriptedVrDriver* driver = nullptr;
    {
        auto scope = actor.Enter();
        // The cast gives null for any other kind of driver, and the assertion after the block
        // stops the test before the driver is dereferenced.
        driver = dynamic_cast<platform::ScriptedVrDriver*>(actor.rt->Service<platform::VrService>().driver());
    }
    ASSERT_NE(driver, nullptr);
    ItemGestures body(*actor.rt, *driver);
    // Read before the walk, so the last comparison uses the place the camera had before the game
    // was lost.
    const Vec3 camera = Where(actor, "Well/DeathCamera");
    EXPECT_EQ(EndOn(d.director()), ActorNetworkedData::GameEndState::NotInitialized);

    body.StepTowards(Where(actor, "Well/Shaft"), 0.0f);
    // The condition also drives the walk: each poll moves the body with Frame() before it looks at
    // the log.
    const bool fell = d.StepUntil(
        [&] {
            body.Frame();
            return TwoDevices::Logged(actor, LogLevel::Warning, "kill kill kill");
        },
        900);
    ASSERT_TRUE(fell) << ::testing::PrintToString(TwoDevices::Lines(actor));
    // The wait ended on the actor's log alone. These steps give the end state time to reach the
    // director.
    d.Step(10);
    EXPECT_EQ(EndOn(actor), ActorNetworkedData::GameEndState::ActorLost);
    EXPECT_EQ(EndOn(d.director()), ActorNetworkedData::GameEndState::ActorLost);
    EXPECT_EQ(TwoDevices::StateOf(d.director()), GameState::EndGame);
    const Vec3 rig = Where(actor, "VRBody");
    EXPECT_LT(glm::length(rig - camera), 1e-3f);
    // Counted after the extra steps, so a body that stays in the well must not report the loss
    // again.
    EXPECT_EQ(TwoDevices::CountLogged(actor, LogLevel::Warning, "kill kill kill"), 1u);
}

}  // namespace

// The VR player's body through the lobby on the game's own content: held still by the warning,
// freed by the end of the tutorial, handed the map and the torch when the tutorial is skipped;
// the Director's avatar takes its place once the first head location arrives.
#include "flow/LobbyWalk.h"
#include "net/BodyPartUpdater.h"
#include "platform/core/GameObject.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"
#include "world/actor/ActorController.h"

using namespace flow_test;
using platform::LogLevel;

namespace {

bool Shown(Device& device, const std::string& path) {
    auto scope = device.Enter();
    return platform::GameObject::Find(path) != nullptr;
}

TEST_F(Lobby, TheWarningHoldsTheVrPlayerStillAndSkippingTheTutorialGivesBackMovementAndTheKit) {
    d.StartReturning();
    Device& actor = d.actor();
    d.Step(3);
    EXPECT_TRUE(TwoDevices::Logged(actor, LogLevel::Warning, "ACTOR CONTROLLER: setting movement False"));
    EXPECT_FALSE(Shown(actor, "VRBody/Movement/ArmSwing"));
    EXPECT_FALSE(Shown(actor, "VRBody/Movement/Teleport"));
    {
        auto scope = actor.Enter();
        EXPECT_FALSE(ActorController::Get()->IsMovementSwitchEnabled);
    }

    std::string roomName;
    ASSERT_TRUE(ActorToPaper(roomName));
    EXPECT_TRUE(TwoDevices::Logged(actor, LogLevel::Warning, "ACTOR CONTROLLER: setting movement True"));
    // The type they last moved by: the tutorial ended on teleporting.
    EXPECT_TRUE(Shown(actor, "VRBody/Movement/Teleport"));
    {
        auto scope = actor.Enter();
        EXPECT_TRUE(ActorController::Get()->IsMovementSwitchEnabled);
    }
    // The map first, then the torch, each on its own slot of the belt.
    d.Step(90);
    EXPECT_TRUE(Shown(actor, "VRBody/VRRig/ToolBelt/MapSlot/Map"));
    EXPECT_TRUE(Shown(actor, "VRBody/VRRig/ToolBelt/TorchSlot/Torch"));
    const auto lines = TwoDevices::Lines(actor);
    const auto map = std::find(lines.begin(), lines.end(), "[info] Item: OnEquip Map");
    const auto torch = std::find(lines.begin(), lines.end(), "[info] Item: OnEquip Torch");
    ASSERT_NE(map, lines.end()) << ::testing::PrintToString(lines);
    EXPECT_LT(map, torch);

    // The Director's figure of the VR player waits for the first head location, then rescales.
    ASSERT_TRUE(DirectorToJoinRoom());
    ASSERT_TRUE(TypeAndJoin(roomName, 0));
    ASSERT_TRUE(BothIn(GameState::PreScenario));
    d.Step(5);
    auto scope = d.director().Enter();
    BodyPartUpdater* avatar = BodyPartUpdater::Get();
    ASSERT_NE(avatar, nullptr);
    EXPECT_TRUE(avatar->Positioned());
    EXPECT_GE(avatar->ScaleUpdatesQueued(), 2);  // the tallest head so far, and the state's own recalibration
}

// The menu button on the hand, held for a moment and let go.
void PressMenu(TwoDevices& d) {
    platform::ScriptedVrDriver* headset = nullptr;
    {
        auto scope = d.actor().Enter();
        headset = dynamic_cast<platform::ScriptedVrDriver*>(d.actor().rt->Service<platform::VrService>().driver());
    }
    ASSERT_NE(headset, nullptr);
    headset->Press(platform::ButtonStart);
    d.Step(4);
    headset->Release(platform::ButtonStart);
    d.Step(4);
}

TEST_F(Lobby, TheMenuOnTheHandHoldsTheVrPlayerStillAndTheWarningsHoldOutlastsIt) {
    d.StartReturning();
    Device& actor = d.actor();
    d.Step(3);
    // Opened and closed while the warning holds the player: the warning's hold remains.
    PressMenu(d);
    EXPECT_EQ(TwoDevices::CountLogged(actor, LogLevel::Warning, "ACTOR CONTROLLER: setting movement False"), 2u);
    PressMenu(d);
    EXPECT_FALSE(Shown(actor, "VRBody/Movement/Teleport"));

    // Back with the movement type they last used, teleporting.
    std::string roomName;
    ASSERT_TRUE(ActorToPaper(roomName));
    ASSERT_TRUE(Shown(actor, "VRBody/Movement/Teleport"));
    PressMenu(d);
    EXPECT_FALSE(Shown(actor, "VRBody/Movement/Teleport"));
    PressMenu(d);
    EXPECT_TRUE(Shown(actor, "VRBody/Movement/Teleport"));
}

}  // namespace

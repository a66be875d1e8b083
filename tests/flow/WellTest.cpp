// The VR player walks, in the play space, into the cabin's well: both devices learn the game is
// lost and the VR player is placed at the well's death view. Before there is a game (the
// tutorial, waiting for the Director) the well loses nothing.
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

// The device is entered before Get() is called, so the same question put to the actor and then to
// the Director reads two separate answers.
ActorNetworkedData::GameEndState EndOn(Device& device) {
    auto scope = device.Enter();
    return ActorNetworkedData::Get()->EndState();
}

// Find's result is used unchecked, so the object must already exist on that device. The position
// comes back as a copy and stays usable after the scope has closed.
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
        // The cast yields null when the device runs some other driver; that is asserted below,
        // before the driver is dereferenced.
        driver = dynamic_cast<platform::ScriptedVrDriver*>(actor.rt->Service<platform::VrService>().driver());
    }
    ASSERT_NE(driver, nullptr);
    ItemGestures body(*actor.rt, *driver);
    const Vec3 camera = Where(actor, "Well/DeathCamera");
    // Nothing has ended yet, so the ActorLost seen later on the Director can only come from the
    // fall.
    EXPECT_EQ(EndOn(d.director()), ActorNetworkedData::GameEndState::NotInitialized);

    body.StepTowards(Where(actor, "Well/Shaft"), 0.0f);
    // The predicate does work as well as asking: Frame() carries the walk on whenever StepUntil
    // checks it. Without that call the player would get no nearer to the shaft after StepTowards.
    const bool fell = d.StepUntil(
        [&] {
            body.Frame();
            return TwoDevices::Logged(actor, LogLevel::Warning, "kill kill kill");
        },
        900);
    ASSERT_TRUE(fell) << ::testing::PrintToString(TwoDevices::Lines(actor));
    // The line was seen in the actor's log alone. These steps leave time for the ending to cross
    // to the Director, whose state is checked next.
    d.Step(10);
    EXPECT_EQ(EndOn(actor), ActorNetworkedData::GameEndState::ActorLost);
    EXPECT_EQ(EndOn(d.director()), ActorNetworkedData::GameEndState::ActorLost);
    EXPECT_EQ(TwoDevices::StateOf(d.director()), GameState::EndGame);
    const Vec3 rig = Where(actor, "VRBody");
    EXPECT_LT(glm::length(rig - camera), 1e-3f);
    // Still one after the ten extra steps: the fall is not reported again while the player stays
    // at the death view.
    EXPECT_EQ(TwoDevices::CountLogged(actor, LogLevel::Warning, "kill kill kill"), 1u);
}

TEST_F(Lobby, WalkingIntoTheWellDuringTheTutorialLosesNoGameAndTheTutorialGoesOn) {
    d.Start();  // a first-time player: the tutorial runs while the Director has yet to join
    Device& actor = d.actor();
    ASSERT_TRUE(TapWhenShown(actor, kWarningContinue));
    ASSERT_TRUE(d.StepUntil([&] { return TwoDevices::Logged(actor, LogLevel::Info,
                                                             "TUTORIAL STATE MACHINE -- Changing state to: Tut01_Requirements"); },
                            900));
    platform::ScriptedVrDriver* driver = nullptr;
    {
        auto scope = actor.Enter();
        driver = dynamic_cast<platform::ScriptedVrDriver*>(actor.rt->Service<platform::VrService>().driver());
    }
    ASSERT_NE(driver, nullptr);
    ItemGestures body(*actor.rt, *driver);
    // Where() would dereference null if the shaft were not there yet, so the test waits for it
    // first.
    ASSERT_TRUE(d.StepUntil([&] {
        auto scope = actor.Enter();
        return platform::GameObject::Find("Well/Shaft") != nullptr;
    }, 900));
    // Marks the log's length before the walk. The change to Tut01_Requirements lies before this
    // mark, so the loop at the end sees only what the well caused.
    const size_t from = actor.rt->GetLog().Entries().size();
    body.StepTowards(Where(actor, "Well/Shaft"), 0.0f);
    ASSERT_TRUE(d.StepUntil(
        [&] {
            body.Frame();
            return TwoDevices::Logged(actor, LogLevel::Warning, "kill kill kill");
        },
        900));
    // The well has reacted by now; a loss or a move to the death view gets thirty steps to show
    // itself before the checks that neither happened.
    d.Step(30);
    EXPECT_EQ(TwoDevices::StateOf(actor), GameState::JoinRoom);
    EXPECT_EQ(EndOn(actor), ActorNetworkedData::GameEndState::NotInitialized);
    // More than half a metre apart, where the lost game puts the two within a millimetre: the rig
    // was not moved to the death view.
    EXPECT_GT(glm::length(Where(actor, "VRBody") - Where(actor, "Well/DeathCamera")), 0.5f);
    // Still at the tutorial's first step, its panel up before the player.
    EXPECT_FALSE(TwoDevices::Visible(actor, "Button", "/ActorMenu/CloseButton").empty());
    for (const auto& line : TwoDevices::Lines(actor, from))
        EXPECT_EQ(line.find("TUTORIAL STATE MACHINE -- Changing state to"), std::string::npos) << line;
}

// The VR player has escaped; wandering into the well on the way out afterwards loses nothing.
TEST_F(Lobby, AWinStandsWhenTheVrPlayerWalksIntoTheWellAfterIt) {
    std::string roomName;
    d.StartReturning();
    ASSERT_TRUE(Meet(roomName));
    Device& actor = d.actor();
    {
        auto scope = actor.Enter();
        ActorNetworkedData::Get()->SendEndingOverNetwork(ActorNetworkedData::GameEndState::ActorWon);
    }
    // The win must have reached both devices before the walk starts, or the test would only be
    // racing two endings against each other.
    ASSERT_TRUE(BothIn(GameState::EndGame));
    platform::ScriptedVrDriver* driver = nullptr;
    {
        auto scope = actor.Enter();
        driver = dynamic_cast<platform::ScriptedVrDriver*>(actor.rt->Service<platform::VrService>().driver());
    }
    ASSERT_NE(driver, nullptr);
    ItemGestures body(*actor.rt, *driver);
    body.StepTowards(Where(actor, "Well/Shaft"), 0.0f);
    // The well still notices the player and logs its line. Waiting for it proves the fall took
    // place, so an unchanged ending is not just a walk that missed.
    ASSERT_TRUE(d.StepUntil(
        [&] {
            body.Frame();
            return TwoDevices::Logged(actor, LogLevel::Warning, "kill kill kill");
        },
        900));
    d.Step(10);
    EXPECT_EQ(EndOn(actor), ActorNetworkedData::GameEndState::ActorWon);
    EXPECT_EQ(EndOn(d.director()), ActorNetworkedData::GameEndState::ActorWon);
}

}  // namespace

// A first-time VR player through the tutorial on the game's own content, with the hands and
// buttons of the simulated headset: the requirements panel, the torch off the crate and onto the
// belt, walking by arm swings, switching to teleport, teleporting and turning.
#include "app/play/actor/ItemGestures.h"
#include "app/play/actor/LocomotionGestures.h"
#include "flow/LobbyWalk.h"
#include "net/ActorNetworkedData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"

using namespace flow_test;
using cabin::play::actor::ItemGestures;
using cabin::play::actor::LocomotionGestures;
using platform::LogLevel;
using platform::Vec3;
using Hand = ItemGestures::Hand;

namespace {

constexpr const char* kPanelClose = "/ActorMenu/CloseButton";
constexpr const char* kPopUpTitle = "/HowToPlay/Title";
constexpr const char* kBeltTorch = "VRBody/VRRig/ToolBelt/TorchSlot/Torch";

class Tutorial : public Lobby {
protected:
    void SetUp() override {
        d.Start();  // fresh user data: a first-time player
        auto scope = d.actor().Enter();
        driver = dynamic_cast<platform::ScriptedVrDriver*>(d.actor().rt->Service<platform::VrService>().driver());
        ASSERT_NE(driver, nullptr);
        // A person standing up, hands by their sides.
        driver->state.head.position = {0, 1.6f, 0};
        driver->state.leftHand.position = {-0.2f, 1.0f, 0.2f};
        driver->state.rightHand.position = {0.2f, 1.0f, 0.2f};
        hands = std::make_unique<ItemGestures>(*d.actor().rt, *driver);
        legs = std::make_unique<LocomotionGestures>(*d.actor().rt, *driver);
    }

    // Frames with the gestures running, until `done` or `frames` ran out.
    bool Until(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            d.Step();
            hands->Frame();
            legs->Frame();
            if (done()) return true;
        }
        return false;
    }
    bool Settle(int frames = 600) { return Until([&] { return !hands->Busy() && !legs->Busy(); }, frames); }
    bool Entered(const std::string& step) {
        return TwoDevices::Logged(d.actor(), LogLevel::Info, "TUTORIAL STATE MACHINE -- Changing state to: " + step);
    }
    ::testing::AssertionResult ReachStep(const std::string& step, int frames = 300) {
        if (Until([&] { return Entered(step); }, frames)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << step << " never came; the pop-up says \"" << PopUp() << "\"";
    }
    std::string PopUp() { return TwoDevices::TextOf(d.actor(), kPopUpTitle); }
    Vec3 Where(const std::string& path) {
        auto scope = d.actor().Enter();
        platform::GameObject* go = platform::GameObject::Find(path);
        return go ? go->transform().position() : Vec3(0);
    }
    bool Exists(const std::string& path) {
        auto scope = d.actor().Enter();
        return platform::GameObject::Find(path) != nullptr;
    }
    Vec3 Head() { return Where("VRBody/VRRig/TrackingSpace/CenterEyeAnchor"); }

    // Warning, then the requirements panel read and closed.
    ::testing::AssertionResult ThroughRequirements() {
        if (auto r = TapWhenShown(d.actor(), kWarningContinue); !r) return r;
        if (auto r = TapWhenShown(d.actor(), kPanelClose, 600); !r) return r;
        return ReachStep("Tut02_PickUpTorch", 30);
    }
    // Steps up to the item lying at `path`, and takes it in the right hand.
    ::testing::AssertionResult TakeFromCrate(const std::string& path) {
        if (!Until([&] { return Exists(path); }, 600)) return ::testing::AssertionFailure() << path << " never showed";
        hands->StepTowards(Where(path));
        if (!Settle()) return ::testing::AssertionFailure() << "never got near " << path;
        if (!hands->Grab(Hand::Right, Where(path))) {
            const Vec3 a = Where(path), h = Head();
            return ::testing::AssertionFailure() << path << " out of reach: at " << a.x << "," << a.y << "," << a.z
                                                 << " head " << h.x << "," << h.y << "," << h.z;
        }
        if (!Settle()) return ::testing::AssertionFailure() << "the grab never ended";
        return ::testing::AssertionSuccess();
    }

    // The controls part done as a player does it, up to the knock hint with the map in hand.
    ::testing::AssertionResult ThroughTheControls() {
        if (auto r = ThroughRequirements(); !r) return r;
        if (auto r = TakeFromCrate("PlayerKit/Torch"); !r) return r;
        if (auto r = ReachStep("Tut03_ReleaseTorch", 90); !r) return r;
        hands->Release(Hand::Right);
        hands->Rest(Hand::Right);
        if (auto r = ReachStep("Tut04_ArmMovement", 240); !r) return r;
        legs->Walk(180.0f, 4.0);
        if (auto r = ReachStep("Tut05_SwitchMovement", 600); !r) return r;
        Settle();
        legs->SwitchMovement();
        if (auto r = ReachStep("Tut06_TeleMovement", 120); !r) return r;
        Settle();
        legs->TeleportTowards(Where("PlayerKit/Map"), 1.0f);
        Settle();
        legs->Turn(true);
        if (auto r = ReachStep("Hint07_PickUpMap", 240); !r) return r;
        if (auto r = TakeFromCrate("PlayerKit/Map"); !r) return r;
        return ReachStep("Hint08_KnockDoor", 90);
    }
    bool MessageShown() { return !TwoDevices::Visible(d.actor(), "Text", kVrMessage).empty(); }

    platform::ScriptedVrDriver* driver = nullptr;
    std::unique_ptr<ItemGestures> hands;
    std::unique_ptr<LocomotionGestures> legs;
};

TEST_F(Tutorial, AFirstTimePlayerLearnsEachControlInTurnAndEachStepWaitsForItsOwnAction) {
    ASSERT_TRUE(ThroughRequirements());
    EXPECT_EQ(PopUp(), "Pick up the torch");

    // The map is not the torch: the step waits.
    ASSERT_TRUE(TakeFromCrate("PlayerKit/Map"));
    Until([] { return false; }, 90);
    EXPECT_FALSE(Entered("Tut03_ReleaseTorch"));
    hands->Release(Hand::Right);
    ASSERT_TRUE(Settle());

    ASSERT_TRUE(TakeFromCrate("PlayerKit/Torch"));
    ASSERT_TRUE(ReachStep("Tut03_ReleaseTorch", 90));
    EXPECT_EQ(PopUp(), "Put the torch away");
    // Let go, the torch flies back onto the belt.
    hands->Release(Hand::Right);
    hands->Rest(Hand::Right);
    ASSERT_TRUE(ReachStep("Tut04_ArmMovement", 240));
    EXPECT_TRUE(Exists(kBeltTorch));

    // Standing still does nothing; jogging on the spot with a trigger held walks.
    const Vec3 before = Head();
    Until([] { return false; }, 90);
    EXPECT_FALSE(Entered("Tut05_SwitchMovement"));
    legs->Walk(180.0f, 4.0);  // away from the crate, back down the path
    ASSERT_TRUE(ReachStep("Tut05_SwitchMovement", 600));
    const Vec3 after = Head();
    EXPECT_GT(glm::length(Vec3(after.x - before.x, 0, after.z - before.z)), 3.0f);
    ASSERT_TRUE(Settle());

    legs->SwitchMovement();
    ASSERT_TRUE(ReachStep("Tut06_TeleMovement", 120));
    EXPECT_TRUE(Exists("VRBody/Movement/Teleport"));

    // Turning many times still needs one teleport.
    for (int i = 0; i < 3; ++i) {
        legs->Turn(i % 2 == 0);
        ASSERT_TRUE(Settle());
    }
    Until([] { return false; }, 90);
    EXPECT_FALSE(Entered("Hint07_PickUpMap"));
    const Vec3 standing = Head();
    legs->Teleport(2.0f);
    ASSERT_TRUE(ReachStep("Hint07_PickUpMap", 240));
    const Vec3 landed = Head();
    EXPECT_GT(glm::length(Vec3(landed.x - standing.x, 0, landed.z - standing.z)), 1.0f);
}

// A recentre taken while the head is turned turns the headset's space with it: the swings still
// carry the player the way they were meant to go in the world.
TEST_F(Tutorial, AfterARecentreWithTheHeadTurnedTheArmSwingsStillGoTheWayAsked) {
    ASSERT_TRUE(ThroughRequirements());
    ASSERT_TRUE(TakeFromCrate("PlayerKit/Torch"));
    ASSERT_TRUE(ReachStep("Tut03_ReleaseTorch", 90));
    hands->Release(Hand::Right);
    hands->Rest(Hand::Right);
    ASSERT_TRUE(ReachStep("Tut04_ArmMovement", 240));
    ASSERT_TRUE(Settle());
    driver->state.head.rotation = platform::Math::Euler(0, 90, 0);
    driver->state.recenter = true;
    Until([] { return false; }, 1);
    driver->state.recenter = false;
    Until([] { return false; }, 10);

    const Vec3 before = Head();
    legs->Walk(180.0f, 3.0);  // away from the crate, back down the path
    ASSERT_TRUE(Settle());
    const Vec3 moved = Vec3(Head().x - before.x, 0, Head().z - before.z);
    ASSERT_GT(glm::length(moved), 1.0f);
    EXPECT_GT(glm::dot(glm::normalize(moved), Vec3(0, 0, -1)), 0.9f)
        << "walked towards " << moved.x << ", " << moved.z << " instead of straight down the path";
}

TEST_F(Tutorial, TheRequirementsPanelInTheWorldLeavesThePlayerFreeAndTheHandPanelHoldsThemStill) {
    ASSERT_TRUE(TapWhenShown(d.actor(), kWarningContinue));
    ASSERT_TRUE(Until([&] { return !TwoDevices::Visible(d.actor(), "Button", kPanelClose).empty(); }, 600));
    // Placed in the world in front of the eyes, on its how-to-play page.
    const Vec3 panel = Where("Panel");
    const Vec3 head = Head();
    EXPECT_NEAR(glm::length(Vec3(panel.x - head.x, 0, panel.z - head.z)), 1.0f, 0.3f);
    EXPECT_FALSE(TwoDevices::Visible(d.actor(), "Text", "ActorMenu/Scroll/HowToPlayPage").empty());
    ASSERT_EQ(TwoDevices::Tap(d.actor(), kPanelClose), platform::UiInputResult::Delivered);
    ASSERT_TRUE(ReachStep("Tut02_PickUpTorch", 30));

    // The menu button opens it on the hand, on the controls page, and holds the player still.
    legs->PressMenu();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(TwoDevices::Visible(d.actor(), "Text", "ActorMenu/Scroll/ControlsPage").empty());
    EXPECT_TRUE(TwoDevices::Logged(d.actor(), LogLevel::Warning, "ActorMenu: Show Screen Controls"));
    legs->PressMenu();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(TwoDevices::Visible(d.actor(), "Button", kPanelClose).empty());
    EXPECT_FALSE(Entered("Tut03_ReleaseTorch"));  // closing the hand panel is not the torch
}

// The knock hint waits for the Director: hidden while the player is alone, shown 10 s after the
// Director joins.
TEST_F(Tutorial, TheKnockHintShowsTenSecondsAfterTheDirectorJoins) {
    ASSERT_TRUE(ThroughTheControls());
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(MessageShown());
    ASSERT_TRUE(Until([&] { return !TwoDevices::TextOf(d.actor(), kPaperName).empty(); }, 300));
    const std::string room = TwoDevices::TextOf(d.actor(), kPaperName);
    Until([] { return false; }, 90 * 12);  // alone, it never comes
    EXPECT_FALSE(MessageShown());
    EXPECT_FALSE(TwoDevices::Logged(d.actor(), LogLevel::Warning, "waiting..."));

    ASSERT_TRUE(DirectorToJoinRoom());
    ASSERT_TRUE(TypeAndJoin(Lower(room), 1));
    ASSERT_TRUE(Until([&] { return TwoDevices::Logged(d.actor(), LogLevel::Warning, "waiting..."); }, 90));
    const double joined = d.actor().rt->time().time;
    ASSERT_TRUE(Until([&] { return MessageShown(); }, 90 * 12));
    EXPECT_NEAR(d.actor().rt->time().time - joined, 10.0, 0.05);
    EXPECT_NE(TwoDevices::TextOf(d.actor(), kVrMessage).find("knock"), std::string::npos);
}

// A player who knocks before the hint is due never sees it: the knock moves the tutorial on and
// the delayed hint goes with the step.
TEST_F(Tutorial, AKnockBeforeTheHintIsDueKeepsItHidden) {
    ASSERT_TRUE(ThroughTheControls());
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Until([&] { return !TwoDevices::TextOf(d.actor(), kPaperName).empty(); }, 300));
    const std::string room = TwoDevices::TextOf(d.actor(), kPaperName);
    ASSERT_TRUE(DirectorToJoinRoom());
    ASSERT_TRUE(TypeAndJoin(Lower(room), 1));
    ASSERT_TRUE(Until([&] { return TwoDevices::Logged(d.actor(), LogLevel::Warning, "waiting..."); }, 90));
    Until([] { return false; }, 90 * 5);
    {
        auto scope = d.actor().Enter();
        ActorNetworkedData::Get()->SendDoorKnockedOverNetwork();  // what the knocker sends
    }
    ASSERT_TRUE(Until([&] { return Entered("Hint09_KeyCollected"); }, 90));
    // Well past the ten seconds: the game's own message comes in once, and the hint never.
    int appearances = 0;
    bool shown = MessageShown();
    std::string hint;
    Until([&] {
        const bool now = MessageShown();
        appearances += now && !shown ? 1 : 0;
        shown = now;
        if (now && TwoDevices::TextOf(d.actor(), kVrMessage).find("knock") != std::string::npos)
            hint = TwoDevices::TextOf(d.actor(), kVrMessage);
        return false;
    }, 90 * 8);
    EXPECT_EQ(appearances, 1);
    EXPECT_EQ(hint, "");
}

}  // namespace

// Creates refused while the player is in the tutorial (the room service busy): the instruction
// stays in view and the tutorial goes on; waiting at the paper the player is told, and once the
// service is back the room is made, its name is on the paper, the Director joins it and the knock
// hint says its own text.
TEST_F(Tutorial, RefusedCreatesLeaveTheInstructionInViewAndTheRoomComesOnceTheServiceIsBack) {
    d.hub.SetRefuseCreates(true);
    auto refusals = [&] {
        return TwoDevices::CountLogged(d.actor(), LogLevel::Warning,
                                       "NETWORK -- Could not create room: the room service is busy, try again");
    };
    const std::string couldNotConnect = ActorMessages().at("_OnCouldNotConnectMessage");
    ASSERT_TRUE(ThroughRequirements());
    ASSERT_TRUE(Until([&] { return refusals() >= 2; }, 90 * 4));
    EXPECT_FALSE(TwoDevices::Visible(d.actor(), "Text", kPopUpTitle).empty());
    EXPECT_EQ(PopUp(), "Pick up the torch");

    ASSERT_TRUE(TakeFromCrate("PlayerKit/Torch"));
    ASSERT_TRUE(ReachStep("Tut03_ReleaseTorch", 90));
    ASSERT_TRUE(Until([&] { return refusals() >= 3; }, 90 * 6));
    EXPECT_FALSE(TwoDevices::Visible(d.actor(), "Text", kPopUpTitle).empty());
    EXPECT_EQ(PopUp(), "Put the torch away");
    hands->Release(Hand::Right);
    hands->Rest(Hand::Right);
    ASSERT_TRUE(ReachStep("Tut04_ArmMovement", 240));
    legs->Walk(180.0f, 4.0);
    ASSERT_TRUE(ReachStep("Tut05_SwitchMovement", 600));
    Settle();
    legs->SwitchMovement();
    ASSERT_TRUE(ReachStep("Tut06_TeleMovement", 120));
    Settle();
    legs->TeleportTowards(Where("PlayerKit/Map"), 1.0f);
    Settle();
    legs->Turn(true);
    ASSERT_TRUE(ReachStep("Hint07_PickUpMap", 240));
    ASSERT_TRUE(TakeFromCrate("PlayerKit/Map"));
    ASSERT_TRUE(ReachStep("Hint08_KnockDoor", 90));

    // Waiting for the Director, the player is told the room could not be made.
    const size_t before = refusals();
    ASSERT_TRUE(Until([&] { return refusals() > before; }, 90 * 35));
    Until([] { return false; }, 90);
    EXPECT_TRUE(MessageShown());
    EXPECT_EQ(TwoDevices::TextOf(d.actor(), kVrMessage), couldNotConnect);
    d.hub.SetRefuseCreates(false);
    ASSERT_TRUE(Until([&] { return d.hub.RoomCount() == 1; }, 90 * 35));
    Until([] { return false; }, 90 * 3);  // the message fades out over two seconds
    EXPECT_FALSE(MessageShown()) << TwoDevices::TextOf(d.actor(), kVrMessage);
    const std::string room = TwoDevices::TextOf(d.actor(), kPaperName);
    EXPECT_TRUE(d.hub.HasRoom("eu", room)) << "the paper says \"" << room << "\"";

    ASSERT_TRUE(DirectorToJoinRoom());
    ASSERT_TRUE(TypeAndJoin(Lower(room), 1));
    ASSERT_TRUE(BothIn(GameState::PreScenario));
    ASSERT_TRUE(Until([&] { return MessageShown(); }, 90 * 12));
    EXPECT_NE(TwoDevices::TextOf(d.actor(), kVrMessage).find("knock"), std::string::npos)
        << TwoDevices::TextOf(d.actor(), kVrMessage);
}

/*
 * Drives the VR layer with scripted input and checks what the game side sees: buttons and keys,
 * rig anchors, vibration, focus and boundary, grabbing, and teleporting. A test edits the driver's
 * state or presses buttons, and the next Step carries this through VrService to the static Vr and
 * Input calls and to the components. A change and the check that depends on it therefore need a
 * step between them, apart from calls that act at once, such as RecenterPose. The timeline tests
 * at the end parse JSON and poll the driver directly, without a runtime.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/input/Keyboard.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/Grabbable.h"
#include "platform/vr/Grabber.h"
#include "platform/vr/LocomotionController.h"
#include "platform/vr/LocomotionTeleport.h"
#include "platform/vr/TimelineVrDriver.h"
#include "platform/vr/VrService.h"

using namespace platform;
using engine_test::EngineTest;

namespace {

// Puts a ScriptedVrDriver in place before the test body runs, so input comes from the test and not
// from a device.
class VrTest : public EngineTest {
protected:
    VrTest() {
        auto owned = std::make_unique<ScriptedVrDriver>();
        // The pointer has to be taken before the move, which leaves owned empty. The service owns
        // the driver from then on, so driver is valid only while the service keeps it; setting
        // another driver in a test would leave it dangling.
        driver = owned.get();
        vr().SetDriver(std::move(owned));
    }
    VrService& vr() { return rt.Service<VrService>(); }
    ScriptedVrDriver* driver;
};

TEST_F(VrTest, ButtonWentDownForOneFrameOnly) {
    // Runs one frame with nothing pressed, so that the press below is a change from up to down.
    rt.Step();
    driver->Press(ButtonA | LHandTrigger);
    rt.Step();
    EXPECT_TRUE(Vr::GetDown(ButtonA));
    EXPECT_TRUE(Vr::Get(ButtonA));
    EXPECT_TRUE(Vr::GetDown(LHandTrigger, VrController::LTouch));
    EXPECT_FALSE(Vr::GetDown(LHandTrigger, VrController::RTouch));  // not that controller's button
    // Nothing was released, so the button still counts as held, but it is no longer new in this
    // frame.
    rt.Step();
    EXPECT_FALSE(Vr::GetDown(ButtonA));
    EXPECT_TRUE(Vr::Get(ButtonA));
    driver->Release(ButtonA);
    rt.Step();
    EXPECT_TRUE(Vr::GetUp(ButtonA));
    EXPECT_FALSE(Vr::Get(ButtonA));
    // Only the active controller's buttons count by default.
    vr().SetActiveController(VrController::RTouch);
    EXPECT_FALSE(Vr::Get(LHandTrigger));
}

TEST_F(VrTest, KeysWentDownForOneFrameOnly) {
    driver->SetKeys({KeyCode::Alpha1, KeyCode::LeftArrow});
    rt.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha1));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    // The driver still reports the same keys: GetKeyDown is true just for the frame in which a key
    // appears, GetKey for as long as it is held.
    rt.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Alpha1));
    EXPECT_TRUE(Input::GetKey(KeyCode::Alpha1));
    EXPECT_EQ(KeyCodeFromName("Q"), KeyCode::Q);
    EXPECT_EQ(KeyCodeName(KeyCode::Alpha7), "Alpha7");
}

TEST_F(VrTest, RigAnchorsFollowTrackingAndRecentreResetsTheOrigin) {
    auto* rigObject = GameObject::Create("Rig");
    rigObject->transform().SetPosition({10, 0, 0});
    auto* rig = rigObject->AddComponent<CameraRig>();
    driver->state.head = Pose{{1, 1.6f, 2}, Math::Euler(0, 90, 0)};
    driver->state.rightHand = Pose{{1.3f, 1.2f, 2.2f}, Math::Identity()};
    rt.Step();
    // Tracked poses are relative to the rig: head x = 1 plus the rig's x = 10 gives 11. The rig's
    // z is 0, so the hand keeps its 2.2.
    EXPECT_NEAR(rig->centerEyeAnchor()->position().x, 11.0f, 1e-4f);
    EXPECT_NEAR(rig->rightHandAnchor()->position().z, 2.2f, 1e-4f);
    EXPECT_EQ(rig->trackingSpace()->Find("LeftHandAnchor"), rig->leftHandAnchor());

    int recentred = 0;
    Subscription s = vr().OnRecentered.Add([&] { ++recentred; });
    // Takes effect inside the call, with no step after it: the handler has run and the anchors
    // have moved when it returns. Position in the floor plane and the 90 degree turn are cleared,
    // while the head keeps its height of 1.6 above the floor.
    Vr::RecenterPose();
    EXPECT_EQ(recentred, 1);
    const Vec3 head = rig->centerEyeAnchor()->localPosition();
    EXPECT_NEAR(head.x, 0, 1e-4f);
    EXPECT_NEAR(head.z, 0, 1e-4f);
    EXPECT_NEAR(head.y, 1.6f, 1e-4f);
    EXPECT_NEAR(Math::Angle(rig->centerEyeAnchor()->localRotation(), Math::Identity()), 0, 0.1f);
}

TEST_F(VrTest, VibrationFocusAndBoundaryAreReadable) {
    // The arguments are frequency, then amplitude, then controller. The later call with Touch
    // addresses both hands, so it also stops the left one.
    Vr::SetControllerVibration(1, 0.5f, VrController::LTouch);
    EXPECT_EQ(vr().vibration(VrController::LTouch).amplitude, 0.5f);
    EXPECT_EQ(vr().vibration(VrController::RTouch).amplitude, 0.0f);
    Vr::SetControllerVibration(0, 0, VrController::Touch);
    EXPECT_EQ(vr().vibration(VrController::LTouch).frequency, 0.0f);
    driver->state.inputFocus = false;
    rt.Step();
    EXPECT_FALSE(Vr::hasInputFocus());
    EXPECT_FALSE(vr().boundaryConfigured());
    vr().SetBoundary(true, {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
    EXPECT_TRUE(vr().boundaryConfigured());
    EXPECT_EQ(vr().boundaryPoints().size(), 4u);
}

TEST_F(VrTest, HandGrabsAtAGrabPointAndThrowsWithItsVelocity) {
    auto* rigObject = GameObject::Create("Rig");
    auto* rig = rigObject->AddComponent<CameraRig>();
    auto* hand = &rig->rightHandAnchor()->gameObject();
    // The trigger sphere is the hand's reach. Its kinematic body lets overlaps with items be
    // reported while the anchor's pose comes from tracking.
    hand->AddComponent<SphereCollider>()->SetTrigger(true);
    hand->GetComponent<SphereCollider>()->SetRadius(0.1f);
    auto* handBody = hand->AddComponent<Rigidbody>();
    handBody->SetKinematic(true);
    auto* grabber = hand->AddComponent<Grabber>();

    auto* item = GameObject::Create("Torch");
    item->transform().SetPosition({0.2f, 1.1f, 0.25f});
    item->AddComponent<BoxCollider>()->SetSize({0.1f, 0.1f, 0.1f});
    auto* body = item->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    auto* grabbable = item->AddComponent<Grabbable>();
    // The hand must have had time to notice the item within its reach before the button closes it.
    rt.Run(3);

    driver->Press(RHandTrigger);
    rt.Step();
    ASSERT_TRUE(grabbable->isGrabbed());
    EXPECT_EQ(grabbable->grabbedBy(), grabber);
    EXPECT_TRUE(body->isKinematic());
    // The item keeps the place in the hand where it was gripped and is not pulled to the hand's
    // centre, so this offset has to stay the same while the hand moves.
    const Vec3 offset = item->transform().position() - hand->transform().position();
    for (int i = 0; i < 9; ++i) {
        driver->state.rightHand.position.x += 0.02f;  // 1.8 m/s
        rt.Step();
    }
    EXPECT_NEAR(glm::length(item->transform().position() - hand->transform().position() - offset), 0, 1e-4f);
    driver->Release(RHandTrigger);
    // The hand keeps moving in the frame of the release: 0.02 m at 90 frames a second is 1.8 m/s,
    // the speed the item must carry on with. Letting go also gives the body its non-kinematic
    // state back.
    driver->state.rightHand.position.x += 0.02f;
    rt.Step();
    EXPECT_FALSE(grabbable->isGrabbed());
    EXPECT_FALSE(body->isKinematic());
    EXPECT_NEAR(body->velocity().x, 1.8f, 0.01f);
}

// A torch's beam is a trigger a metre long: a hand closing in the light is not on the torch.
TEST_F(VrTest, AHandClosingInATorchBeamLeavesTheTorchInTheOtherHand) {
    auto* rig = GameObject::Create("Rig")->AddComponent<CameraRig>();
    // Both hands are built alike; the controller set at the end decides whose hand trigger closes
    // the grabber.
    auto hand = [](Transform* anchor, VrController controller) {
        auto* sphere = anchor->gameObject().AddComponent<SphereCollider>();
        sphere->SetTrigger(true);
        sphere->SetRadius(0.07f);
        anchor->gameObject().AddComponent<Rigidbody>()->SetKinematic(true);
        auto* grabber = anchor->gameObject().AddComponent<Grabber>();
        grabber->controller = controller;
        return grabber;
    };
    Grabber* right = hand(rig->rightHandAnchor(), VrController::RTouch);
    Grabber* left = hand(rig->leftHandAnchor(), VrController::LTouch);

    auto* torch = GameObject::Create("Torch");
    torch->transform().SetPosition({0.2f, 1.1f, 0.25f});
    torch->AddComponent<BoxCollider>()->SetSize({0.06f, 0.06f, 0.28f});
    torch->AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* grabbable = torch->AddComponent<Grabbable>();
    auto* beam = GameObject::Create("Beam", &torch->transform());
    // Relative to the torch the beam runs from z 0.1 to 2.1, thus 0.35 to 2.35 in the world before
    // the grab. The torch's own box ends at 0.25 + 0.14 = 0.39.
    beam->transform().SetLocalPosition({0, 0, 1.1f});
    beam->AddComponent<BoxCollider>()->SetSize({0.7f, 0.7f, 2});
    beam->GetComponent<BoxCollider>()->SetTrigger(true);
    // Parks the left hand half a metre to the side, so that it does not touch the torch while the
    // right one takes it.
    driver->state.leftHand.position = {-0.3f, 1.0f, 0};
    rt.Run(3);
    driver->Press(RHandTrigger);
    rt.Step();
    ASSERT_EQ(grabbable->grabbedBy(), right);

    // The release comes first so that the press is a new one, as a trigger already held would not
    // close again. The two frames in between let the overlaps at the new place be noticed.
    auto closeLeftAt = [&](Vec3 at) {
        driver->Release(LHandTrigger);
        driver->state.leftHand.position = at;
        rt.Run(2);
        driver->Press(LHandTrigger);
        rt.Step();
    };
    // The left hand closes a metre out along the beam, where a key lay a moment ago.
    closeLeftAt({0.2f, 1.1f, 1.3f});
    // z = 1.3 is inside the beam but 0.9 m beyond the end of the torch, so the left hand must come
    // away empty.
    EXPECT_EQ(grabbable->grabbedBy(), right);
    EXPECT_EQ(left->grabbedObject(), nullptr);
    EXPECT_NEAR(glm::length(torch->transform().position() - rig->rightHandAnchor()->position()), 0, 0.05f);

    // On the torch itself, the other hand takes it over.
    closeLeftAt({0.2f, 1.1f, 0.3f});
    // z = 0.3 is within the torch's box. The right trigger is still held, yet the right hand has
    // to give up its object, or two hands would hold one torch.
    EXPECT_EQ(grabbable->grabbedBy(), left);
    EXPECT_EQ(right->grabbedObject(), nullptr);
}

TEST_F(VrTest, TeleportRunsItsStatesAndMovesTheRig) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    auto* rigObject = GameObject::Create("Rig");
    auto* rig = rigObject->AddComponent<CameraRig>();
    // The head stands 0.5 to the side of the rig's origin, so the check at the end can tell moving
    // the head to the target from moving the rig there.
    driver->state.head = Pose{{0.5f, 1.7f, 0}, Math::Identity()};
    auto* system = GameObject::Create("Teleport", &rigObject->transform());
    system->AddComponent<LocomotionController>();
    auto* teleport = system->AddComponent<LocomotionTeleport>();
    system->AddComponent<TeleportTransitionInstant>();
    std::vector<std::string> states;
    // Holds the subscriptions until the end of the test. Both vectors are declared before the
    // handlers are added, since those write to states by reference.
    std::vector<Subscription> subs;
    subs.push_back(teleport->EnterStateAim.Add([&] { states.push_back("EnterAim"); }));
    subs.push_back(teleport->ExitStateAim.Add([&] { states.push_back("ExitAim"); }));
    subs.push_back(teleport->EnterStateCancelAim.Add([&] { states.push_back("CancelAim"); }));
    subs.push_back(teleport->EnterStatePreTeleport.Add([&] { states.push_back("PreTeleport"); }));
    subs.push_back(teleport->EnterStateTeleporting.Add([&] { states.push_back("Teleporting"); }));
    subs.push_back(teleport->EnterStatePostTeleport.Add([&] { states.push_back("PostTeleport"); }));
    subs.push_back(teleport->EnterStateReady.Add([&] { states.push_back("Ready"); }));
    rt.Step();

    // Aim the right hand down at the floor ahead and release.
    driver->state.rightHand = Pose{{0.2f, 1.2f, 0.2f}, Math::Euler(30, 0, 0)};
    driver->Press(RThumbstickUp);
    rt.Run(2);
    EXPECT_EQ(teleport->CurrentState(), LocomotionTeleport::States::Aim);
    ASSERT_TRUE(teleport->destinationValid());
    // Copied before the release, because the teleport that follows may change what destination()
    // returns.
    const Vec3 target = teleport->destination();
    driver->Release(RThumbstickUp);
    rt.Step();
    // With the instant transition, the whole run from leaving Aim to Ready fits into the single
    // frame of the release.
    EXPECT_EQ(states, (std::vector<std::string>{"EnterAim", "ExitAim", "PreTeleport", "Teleporting", "PostTeleport", "Ready"}));
    const Vec3 head = rig->centerEyeAnchor()->position();
    // The head and not the rig's origin ends up over the target: with the head 0.5 to the side,
    // the rig has to stop at target.x - 0.5.
    EXPECT_NEAR(head.x, target.x, 1e-3f);
    EXPECT_NEAR(head.z, target.z, 1e-3f);

    // Aiming at the sky cancels.
    states.clear();
    // Only the pitch changes: at 60 degrees up the aim finds no floor, so the release leads
    // through CancelAim to Ready and no teleport state is entered.
    driver->state.rightHand.rotation = Math::Euler(-60, 0, 0);
    driver->Press(RThumbstickUp);
    rt.Run(2);
    driver->Release(RThumbstickUp);
    rt.Step();
    EXPECT_EQ(states, (std::vector<std::string>{"EnterAim", "ExitAim", "CancelAim", "Ready"}));
}

TEST(TimelineVrDriverTest, InterpolatesPosesAndHoldsButtons) {
    std::string error;
    auto driver = TimelineVrDriver::Parse(R"({"frames": [
        {"t": 0, "head": {"position": [0, 1.6, 0]}},
        {"t": 1, "head": {"position": [2, 1.6, 0]}, "buttons": ["A", "RIndexTrigger"], "keys": ["Alpha2"]},
        {"t": 2, "buttons": [], "recenter": true}]})", "walk.json", error);
    ASSERT_TRUE(driver) << error;
    VrFrameInput f;
    driver->Poll(0.5, f);
    // Poses are blended between entries: halfway from x = 0 to x = 2 gives 1. Buttons are not
    // blended and stay up until the entry at t = 1 is reached.
    EXPECT_NEAR(f.head.position.x, 1.0f, 1e-5f);
    EXPECT_EQ(f.buttons, 0u);
    driver->Poll(1.5, f);
    EXPECT_EQ(f.buttons, ButtonA | RIndexTrigger);
    EXPECT_EQ(f.keys, std::vector<KeyCode>{KeyCode::Alpha2});
    // The entry at t = 2 has no head, so the last given pose holds and x stays at 2 instead of
    // drifting back to 0.
    EXPECT_NEAR(f.head.position.x, 2.0f, 1e-5f);
    driver->Poll(2.0, f);
    EXPECT_TRUE(f.recenter);
    // f is the same object as before, so Poll has to clear the flag itself; otherwise the
    // recentring would be repeated in later frames.
    driver->Poll(2.1, f);
    EXPECT_FALSE(f.recenter);  // reported once
}

TEST(TimelineVrDriverTest, BrokenFilesNameWhatAndWhere) {
    // An error gives the file name, then the path to the faulty value, counted from zero:
    // /frames/1/t is the time of the second entry, which goes back from 1 to 0.5.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"{", "t.json: not valid JSON"},
        {"[]", "t.json: /: expected an object with a \"frames\" list"},
        {R"({"frames": [{"head": {}}]})", "t.json: /frames/0: missing time \"t\""},
        {R"({"frames": [{"t": 1, "buttons": ["Trigger"]}]})", "t.json: /frames/0/buttons/0: unknown button 'Trigger'"},
        {R"({"frames": [{"t": 1}, {"t": 0.5}]})", "t.json: /frames/1/t: times must not go back"},
        {R"({"frames": [{"t": 1, "head": {"position": [0, "a", 0]}}]})", "t.json: /frames/0/head/position/1: expected a number"},
        {R"({"frames": [{"t": 1, "hands": 2}]})", "t.json: /frames/0/hands: unknown field 'hands'"},
    };
    for (const Case& c : cases) {
        std::string error;
        // A failed parse has to return an empty result as well as fill in the error, so callers
        // can test the pointer alone.
        EXPECT_FALSE(TimelineVrDriver::Parse(c.text, "t.json", error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // Load reports a file it cannot read through the same error string, with the path in front.
    EXPECT_FALSE(TimelineVrDriver::Load("/nonexistent/t.json", error));
    EXPECT_EQ(error, "/nonexistent/t.json: cannot read the file");
}

}  // namespace

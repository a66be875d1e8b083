#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "common/PlayerType.h"
#include "net/ActorNetworkedData.h"
#include "net/BodyPartUpdater.h"
#include "net/HeadPositionUpdater.h"
#include "platform/core/Settings.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "world/actor/ActorController.h"
#include "world/actor/DirectorCameraController.h"

using namespace platform;
using world_test::RigObject;

namespace {

// BootRig gives a test the player's rig; Boot alone gives a device without one, which the Director
// tests rely on.
struct Actor : world_test::VrDevice {
    // The rig, and the replicated actor state the death and start pieces talk to.
    void BootRig(int storedType = -1) {
        Boot();
        // Written before the rig loads, because the initial movement type has been chosen by the
        // time BootRig returns. A negative argument leaves the setting unwritten, as on a first
        // run.
        if (storedType >= 0) rt->GetSettings().SetInt("PRMovementType", storedType);
        ASSERT_NE(Load("Rig", R"({"objects": [)" + RigObject() + R"(,
            {"name": "Data", "components": [{"type": "ActorNetworkedData"}, {"type": "PlayerType"}]}]})"),
                  nullptr);
        controller = ActorController::Get();
        ASSERT_NE(controller, nullptr);
    }
    // Joins the names of the movement systems that Find can see; it returns nullptr for inactive
    // objects. An empty string means nobody can move, and two letters would mean two systems
    // running at once.
    std::string Active() {
        std::string on;
        for (const char* name : {"A", "B", "C"})
            if (Find(std::string("VRBody/Moves/") + name)) on += name;
        return on;
    }
    int Stored() { return rt->GetSettings().GetInt("PRMovementType", -1); }

    // Filled by BootRig, so a test that calls Boot directly must not use it.
    ActorController* controller = nullptr;
};

TEST_F(Actor, FirstRunUsesTheArmSwingTypeAndTheSwitchButtonCyclesAndStoresEachChoice) {
    BootRig();
    EXPECT_TRUE(Logged(LogLevel::Info, "ActorController: Setting initial movement type B"));
    EXPECT_EQ(Active(), "B");
    EXPECT_EQ(Stored(), 1);

    std::vector<std::string> switched;
    Subscription s = controller->OnMovementSwitched.Add([&](const std::string& n) { switched.push_back(n); });
    rt->Step();
    for (int i = 0; i < 3; ++i) {
        Click(ButtonB);
        // Pushed into the same list as the event names, so the comparison also proves the order:
        // each click raises one event and leaves one system active with its index stored. From B
        // (1) the cycle runs to C (2), A (0) and back to B (1).
        switched.push_back(Active() + "/" + std::to_string(Stored()));
    }
    EXPECT_EQ(switched, (std::vector<std::string>{"C", "C/2", "A", "A/0", "B", "B/1"}));

    // Y is the other controller's switch button.
    Click(ButtonY);
    EXPECT_EQ(Active(), "C");

    // No switching while movement is off or while a teleport is being aimed.
    controller->SetMovementEnabled(false);
    Click(ButtonB);
    EXPECT_EQ(Active(), "");
    controller->SetMovementEnabled(true);
    controller->IsMovementSwitchEnabled = false;
    Click(ButtonB);
    // Covers both blocked clicks: had the one made while movement was off counted, the system
    // enabled here would be A instead of C.
    EXPECT_EQ(Active(), "C");
}

TEST_F(Actor, TheStoredTypeIsUsedModuloTheNumberOfSystems) {
    // Three systems exist, so 5 % 3 = 2 selects C, and the reduced index is written back in place
    // of the 5.
    BootRig(5);
    EXPECT_TRUE(Logged(LogLevel::Info, "ActorController: Setting initial movement type C"));
    EXPECT_EQ(Active(), "C");
    EXPECT_EQ(Stored(), 2);
    controller->SetDefaultMovementType();
    EXPECT_EQ(Active(), "B");
    // Changes the setting behind the controller's back while B is active, so A can appear below
    // only if the restart reads the stored value again.
    rt->GetSettings().SetInt("PRMovementType", 0);
    int restarted = 0;
    Subscription s = controller->OnMovementRestarted.Add([&] { ++restarted; });
    controller->RestartMovement();
    EXPECT_EQ(restarted, 1);
    EXPECT_EQ(Active(), "A");
}

TEST_F(Actor, EveryDisableNeedsItsOwnEnableBeforeThePlayerMoves) {
    BootRig();
    controller->SetMovementEnabled(false);  // the warning
    controller->SetMovementEnabled(false);  // the hand menu
    EXPECT_TRUE(Logged(LogLevel::Warning, "ACTOR CONTROLLER: setting movement False"));
    controller->SetMovementEnabled(true);
    EXPECT_TRUE(Logged(LogLevel::Warning, "ACTOR CONTROLLER: setting movement True"));
    EXPECT_TRUE(controller->MovementEnabled());  // reads true, yet nobody can move
    EXPECT_EQ(Active(), "");
    // The second enable balances the second disable, and only then does a movement system become
    // active again.
    controller->SetMovementEnabled(true);
    EXPECT_EQ(Active(), "B");
}

TEST_F(Actor, PlacingThePlayerPausesTheHeadFollowerForHalfASecond) {
    BootRig();
    GameObject* target = GameObject::Create("Target");
    target->transform().SetPosition({3, 0, -6});
    target->transform().SetEulerAngles({0, 90, 0});
    headset->state.head.position = {0.4f, 1.7f, 0.3f};
    rt->Step();
    // Taken just before the placement, so that the check below counts just the recentre which
    // SetPosition causes.
    const int recentres = rt->Service<VrService>().recenterCount();
    controller->SetPosition(target->transform());
    auto* follower = Find("VRBody")->GetComponent<HeadPositionUpdater>();
    const Vec3 placed = Find("VRBody")->transform().position();
    EXPECT_NEAR(glm::length(placed - Vec3(3, 0, -6)), 0, 1e-4f);
    EXPECT_NEAR(Find("VRBody")->transform().eulerAngles().y, 90, 1e-3f);
    EXPECT_FALSE(follower->enabled());
    EXPECT_EQ(rt->Service<VrService>().recenterCount(), recentres + 1);
    // The tracking space is reset to no rotation although the body itself has just been turned by
    // 90 degrees.
    EXPECT_NEAR(Math::Angle(Find("VRBody/VRRig/TrackingSpace")->transform().rotation(), Math::Identity()), 0, 1e-2f);
    // A frame is about 1/90 s: 40 frames stop short of the half second, and the 6 after them bring
    // the total to about 0.51 s.
    rt->Run(40);  // 0.44 s
    EXPECT_FALSE(follower->enabled());
    rt->Run(6);
    EXPECT_TRUE(follower->enabled());
}

// A death view looks down (a tilted target), and the head follower keeps shifting the tracking
// space under the tilted body; the next placement must still stand the head over its target.
TEST_F(Actor, APlacementAfterATiltedViewStandsTheHeadOverTheTarget) {
    BootRig();
    const char* eye = "VRBody/VRRig/TrackingSpace/CenterEyeAnchor";
    GameObject* view = GameObject::Create("DeathView");
    view->transform().SetPosition({-3, 0, -9.8f});
    view->transform().SetEulerAngles({50, 0, 0});
    GameObject* start = GameObject::Create("Start");
    start->transform().SetPosition({1, 0, -6});
    headset->state.head.position = {0.4f, 1.7f, 0.3f};
    rt->Run(10);
    // The order matters: the tilted view comes first, so the placement at the start point begins
    // from a body still pitched by 50 degrees.
    for (Transform* target : {&view->transform(), &start->transform()}) {
        // The person has wandered about the play area before each placement.
        for (int i = 0; i < 90; ++i) {
            // Over 90 frames the head drifts 0.9 m in x and -1.8 m in z. That is about one second,
            // long enough for the follower paused by the first placement to be running again
            // before the second.
            headset->state.head.position += Vec3(0.01f, 0, -0.02f);
            rt->Step();
        }
        controller->SetPosition(*target);
        // One frame is well within the follower's half-second pause, so the head position read
        // next is the work of the placement alone.
        rt->Step();
        const Vec3 head = Find(eye)->transform().position();
        EXPECT_NEAR(head.x, target->position().x, 1e-3f);
        EXPECT_NEAR(head.z, target->position().z, 1e-3f);
        // The eye stands the full 1.7 m above the target even for the tilted view; a head leaning
        // with the body would be lower and off to one side.
        EXPECT_NEAR(head.y, target->position().y + 1.7f, 1e-3f);
    }
    rt->Run(60);  // the follower is back on: the body comes under the head, which stays put
    EXPECT_NEAR(glm::length(Find(eye)->transform().position() - Vec3(1, 1.7f, -6)), 0, 1e-3f);
    EXPECT_NEAR(Find("VRBody")->transform().position().y, 0, 1e-3f);
}

// The death volume: a box trigger ahead of the player, its death camera aside.
std::string DeathVolume(const std::string& fields) {
    // The box is centred on y 0.5, so it spans x -1 to 1, y 0 to 1 and z 2 to 4. The text in
    // fields is pasted straight after the type, so it has to be empty or begin with a comma.
    return R"({"name": "Pit", "position": [0, 0.5, 3], "components": [
        {"type": "BoxCollider", "size": [2, 1, 2]},
        {"type": "ActorDeathTrigger")" + fields + R"(}],
      "children": [{"name": "DeathCamera", "position": [0, 4, 0], "components": [{"type": "Camera"}]},
                   {"name": "Sparks", "components": [{"type": "ParticleSystem"}]}]})";
}

TEST_F(Actor, WalkingIntoADeathVolumeLosesTheGameAndShowsTheDeathView) {
    BootRig();
    // Marks the actor as loaded first, so that the false read after the death is a change the
    // death made.
    ActorNetworkedData::Get()->ActorLoaded(true);
    Load("Cabin", R"({"objects": [)" + DeathVolume(R"(, "_DeathCamera": {"ref": "Pit/DeathCamera"},
        "_DeathParticles": {"ref": "Pit/Sparks"}, "_DeathAudio": "")") + "]}");
    auto* camera = Find("Pit/DeathCamera")->GetComponent<Camera>();
    EXPECT_FALSE(camera->enabled());           // the death view is off until needed
    // The scene text does not ask for a trigger; the collider has become one by the time the scene
    // is loaded.
    EXPECT_TRUE(Find("Pit")->GetComponent<Collider>()->isTrigger());
    rt->Run(3);
    EXPECT_FALSE(Logged(LogLevel::Warning, "kill?"));

    // The player walks in the play area until the body is inside the volume.
    for (int i = 0; i < 60 && !Logged(LogLevel::Warning, "kill kill kill"); ++i) {
        // At most 60 steps of 0.05 m take the head 3 m forward, to the centre of the volume, whose
        // near face is at z 2. The head follower brings the body along, and the loop ends at the
        // first kill.
        headset->state.head.position.z += 0.05f;
        rt->Step();
    }
    ASSERT_TRUE(Logged(LogLevel::Warning, "kill kill kill"));
    EXPECT_FALSE(ActorNetworkedData::Get()->IsActorLoaded());  // the end was sent
    // The body is moved to the death camera: the volume's height of 0.5 plus the camera's local 4
    // gives 4.5.
    EXPECT_NEAR(glm::length(Find("VRBody")->transform().position() - Vec3(0, 4.5f, 3)), 0, 1e-3f);
    EXPECT_EQ(Find("Pit/Sparks")->GetComponent<ParticleSystem>()->playCount(), 1);
}

// Separates the stages of the check. Anything entering logs "kill?", the Player tag is needed for
// "kill kill kill", and the game is lost only if the entering body also has a controller.
TEST_F(Actor, OnlyThePlayersBodyWithAControllerDies) {
    BootRig();
    Load("Cabin", R"({"objects": [)" + DeathVolume("") + R"(,
        {"name": "Crate", "position": [0, 3, 3], "components": [{"type": "BoxCollider", "size": [0.3, 0.3, 0.3]},
                                                             {"type": "Rigidbody"}]},
        {"name": "Stranger", "tag": "Player", "position": [5, 0.5, 3],
         "components": [{"type": "SphereCollider", "radius": 0.2}, {"type": "Rigidbody", "isKinematic": true}]}]})");
    ActorNetworkedData::Get()->ActorLoaded(true);
    // The crate's underside starts at y 2.85 and must drop 1.85 m to reach the top of the box,
    // hence the long run. Untagged, it gets no further than the first message.
    rt->Run(60);  // the crate falls through the volume
    EXPECT_EQ(Count(LogLevel::Warning, "kill?"), 1u);
    EXPECT_FALSE(Logged(LogLevel::Warning, "kill kill kill"));
    // The stranger is kinematic, so it waits beside the volume until moved here. The rig's own
    // controller exists on this device, yet it must not be used for another body.
    Find("Stranger")->transform().SetPosition({0, 0.5f, 3});
    rt->Run(3);
    EXPECT_TRUE(Logged(LogLevel::Warning, "kill kill kill"));
    EXPECT_TRUE(ActorNetworkedData::Get()->IsActorLoaded());  // no controller: no death
}

TEST_F(Actor, AStartPointPlacesThePlayerOrWarns) {
    BootRig();
    Load("Cabin", R"({"objects": [{"name": "Start", "position": [1, 0, -6], "components": [{"type": "ActorStartPosition"}]}]})");
    // Read straight after Load, with no frame stepped by the test: the start point acts while its
    // scene loads.
    EXPECT_NEAR(glm::length(Find("VRBody")->transform().position() - Vec3(1, 0, -6)), 0, 1e-4f);

    Boot("bare");  // no rig on this device
    Load("Cabin", R"({"objects": [{"name": "Start", "components": [{"type": "ActorStartPosition"}]}]})");
    EXPECT_TRUE(Logged(LogLevel::Warning, "No actor controller found to set position!"));
}

TEST_F(Actor, OnTheDirectorTheStartPointPlacesTheFigureOfTheVrPlayer) {
    Boot("director");
    Load("Role", R"({"objects": [{"name": "Role", "components": [{"type": "PlayerType"}]}]})");
    // The role must be set before the cabin loads, since the start point decides then whom to
    // place.
    PlayerType::Get()->SetType(VRPlayerType::Director);
    Load("Cabin", R"({"objects": [{"name": "Start", "position": [1, 0, -6], "components": [{"type": "ActorStartPosition"}]}]})");
    EXPECT_TRUE(Logged(LogLevel::Warning, "No Director character position found to set!"));

    // The figure has to be loaded before the next start point. Cabin2 uses a different position,
    // so a match cannot come from the first cabin.
    Load("Avatar", R"({"objects": [{"name": "Avatar", "components": [{"type": "BodyPartUpdater",
        "Calibration": {"ref": "Avatar"}}]}]})");
    Load("Cabin2", R"({"objects": [{"name": "Start", "position": [2, 0, -5], "components": [{"type": "ActorStartPosition"}]}]})");
    EXPECT_NEAR(glm::length(Find("Avatar")->transform().position() - Vec3(2, 0, -5)), 0, 1e-4f);
    EXPECT_EQ(Find("VRBody"), nullptr);
}

TEST_F(Actor, DirectorCamerasStartOffAndTheFollowerStandsTheFigureUnderThePlayer) {
    Boot("director");
    Load("Cabin", R"({"objects": [
      {"name": "Data", "components": [{"type": "ActorNetworkedData"}]},
      {"name": "Cameras", "components": [{"type": "DirectorCameraController", "directorCameras": [
         {"_Id": "Hall", "_Camera": {"ref": "Cameras/Hall"}, "_LocationId": "Any", "_ActNumber": 1}]},
         {"type": "DirectorCameraFollow", "TestCharacter": {"ref": "Figure"}}],
       "children": [{"name": "Hall", "components": [{"type": "Camera"}]}]},
      {"name": "Figure", "position": [0, 0.9, 0]}]})");
    EXPECT_EQ(Find("Cameras/Hall"), nullptr);  // inactive
    auto* data = ActorNetworkedData::Get();
    // Set directly, in place of values arriving from the actor's device; UpdatePosition is then
    // called by hand, so no frame needs to run.
    data->ActorPosition = {2, 1.5f, -3};
    data->ActorRotation = {10, 45, 0};
    DirectorCameraFollow::Get()->UpdatePosition();
    const Vec3 figure = Find("Figure")->transform().position();
    // x and z come from the actor, while y stays at the figure's own 0.9 instead of the replicated
    // 1.5.
    EXPECT_NEAR(glm::length(figure - Vec3(2, 0.9f, -3)), 0, 1e-4f);
    // The replicated rotation is split: the figure takes the yaw of 45 and stays upright, while
    // the pitch of 10 goes to the object that carries the follower.
    EXPECT_NEAR(Find("Figure")->transform().localEulerAngles().x, 0, 1e-3f);
    EXPECT_NEAR(Find("Figure")->transform().localEulerAngles().y, 45, 1e-3f);
    EXPECT_NEAR(Find("Cameras")->transform().eulerAngles().x, 10, 1e-3f);
}

}  // namespace

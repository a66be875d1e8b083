// The VR player's body streamed to the Director's avatar over the in-process room service.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "net/BodyPartUpdater.h"
#include "net/NetDevices.h"
#include "platform/vr/CameraRig.h"
#include "world/EnvironmentManager.h"

using namespace platform;
using net_test::NetDevices;

namespace {

struct BodyStream : ::testing::Test {
    // Both references are initialised from net.Add, so net has to stay declared above them;
    // members are built in declaration order, whatever the order of this list.
    BodyStream() : actor(net.Add("actor")), director(net.Add("director", 2)) {
        net.content.Write("Scenes/Rig.json", R"({"objects": [)" + world_test::RigObject() + "]}");
        // RightHand is authored at (9, 9, 9), a place no tracked hand would take, so a test can
        // tell an untouched avatar from one that has received a body.
        net.content.Write("Scenes/Avatar.json", R"({"objects": [{"name": "Avatar",
          "components": [{"type": "BodyPartUpdater", "headPosition": {"ref": "Avatar/Head"},
            "leftHandPosition": {"ref": "Avatar/LeftHand"}, "rightHandPosition": {"ref": "Avatar/RightHand"},
            "Calibration": {"ref": "Avatar"}}],
          "children": [{"name": "Head"}, {"name": "LeftHand"}, {"name": "RightHand", "position": [9, 9, 9]}]}]})");
        {
            // The braces end the actor's scope before the director's is entered below, so each
            // lookup and scene load runs against a single device.
            auto s = actor.Enter();
            auto owned = std::make_unique<ScriptedVrDriver>();
            // Ownership moves to the VrService on the next line. This plain pointer stays behind
            // so tests can script the head pose, and it must not be deleted here.
            headset = owned.get();
            actor.rt->Service<VrService>().SetDriver(std::move(owned));
            actor.rt->GetSceneManager().LoadScene("Rig");
        }
        auto s = director.Enter();
        director.rt->GetSceneManager().LoadScene("Avatar");
        // Read while the director is still entered, because Get() takes no device argument.
        avatar = BodyPartUpdater::Get();
    }
    Vec3 AvatarPart(const char* name) {
        auto s = director.Enter();
        return GameObject::Find(std::string("Avatar/") + name)->transform().position();
    }

    NetDevices net;
    net_test::Device& actor;
    net_test::Device& director;
    ScriptedVrDriver* headset = nullptr;
    BodyPartUpdater* avatar = nullptr;
};

TEST_F(BodyStream, TheAvatarStaysStillUntilTheFirstHeadLocationThenFollowsTheBody) {
    headset->state.head.position = {0.3f, 1.6f, 0.1f};
    net.Step(5);  // not in a room yet: nothing is sent
    EXPECT_FALSE(avatar->Positioned());
    EXPECT_EQ(avatar->ScaleUpdatesQueued(), 0);
    EXPECT_NEAR(AvatarPart("RightHand").x, 9, 1e-5f);

    net.Meet(actor, director);
    net.Step(2);
    ASSERT_TRUE(avatar->Positioned());
    // Copied out of the actor's scope, since AvatarPart enters the director to read the other half
    // of the comparison.
    Vec3 eye;
    {
        auto s = actor.Enter();
        eye = GameObject::Find("VRBody/VRRig/TrackingSpace/CenterEyeAnchor")->transform().position();
    }
    EXPECT_NEAR(glm::length(AvatarPart("Head") - eye), 0, 1e-4f);
    EXPECT_NEAR(AvatarPart("RightHand").y, 1.1f, 1e-4f);  // the hands came with it
    // The first head height counts as a new maximum, so one rescale is queued: 1.6 is recorded,
    // 1.0 then leaves the count at 1, and 1.8 raises it to 2.
    EXPECT_EQ(avatar->ScaleUpdatesQueued(), 1);
    EXPECT_NEAR(avatar->MaxRecordedHeadHeight(), 1.6f, 1e-4f);

    // The player crouches (no rescale), then stands taller than before (grows once).
    headset->state.head.position.y = 1.0f;
    net.Step(3);
    EXPECT_NEAR(AvatarPart("Head").y, 1.0f, 1e-4f);
    EXPECT_EQ(avatar->ScaleUpdatesQueued(), 1);
    headset->state.head.position.y = 1.8f;
    net.Step(3);
    EXPECT_EQ(avatar->ScaleUpdatesQueued(), 2);
    EXPECT_NEAR(avatar->MaxRecordedHeadHeight(), 1.8f, 1e-4f);

    // The play area's pose is the VR player's position on both devices.
    Vec3 body;
    {
        auto s = actor.Enter();
        body = GameObject::Find("VRBody/VRRig")->transform().position();
    }
    EXPECT_NEAR(glm::length(director.data->ActorPosition - body), 0, 1e-4f);
    EXPECT_NEAR(glm::length(actor.data->ActorPosition - body), 0, 1e-4f);
}

TEST_F(BodyStream, ThePlayAreaReturnsToItsPlaceOnTheRigAfterEachEnvironmentLoad) {
    // The asset names the scene to load, and that scene holds the start position the rig is moved
    // to.
    net.content.Write("Data/Environment/Woods.json", R"({"type": "EnvironmentData", "_Id": "Woods", "_SceneName": "Woods"})");
    net.content.Write("Scenes/Woods.json", R"({"objects": [{"name": "Start", "position": [4, 0, -6],
        "components": [{"type": "ActorStartPosition"}]}]})");
    net.content.Write("Scenes/Env.json", R"({"objects": [{"name": "Env", "components": [
        {"type": "PlayerType"}, {"type": "EnvironmentManager", "_DefaultEnvironment": {"asset": "Data/Environment/Woods"}}]},
        {"name": "Fade", "components": [{"type": "MeshRenderer"},
          {"type": "VRTransition", "_SphereRenderer": {"ref": "Fade"}, "_StartState": "In"}]}]})");
    auto s = actor.Enter();
    actor.rt->GetSceneManager().LoadScene("Env");
    GameObject* area = GameObject::Find("VRBody/VRRig");
    net.Step(2);
    // An offset that is clearly not zero, so the check at the end fails if the load leaves the
    // play area where it was.
    area->transform().SetLocalPosition({0.5f, 0, 0.5f});  // drifted
    EnvironmentManager::Get()->LoadDefaultEnvironment();
    // Start exists only in the Woods scene, so finding it shows that the new environment is in.
    actor.rt->RunUntil([] { return GameObject::Find("Start") != nullptr; }, 10);
    net.Step(3);
    EXPECT_NEAR(glm::length(area->transform().localPosition()), 0, 1e-5f);
    // The rig's root takes z -6 from Start, while the play area below it is back at local zero.
    // Both are needed for the player to stand on the start position.
    EXPECT_NEAR(GameObject::Find("VRBody")->transform().position().z, -6, 1e-3f);
}

}  // namespace

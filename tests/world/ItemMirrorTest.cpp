// Items moved on the VR device, followed by the Director's copy of the cabin.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "common/PlayerType.h"
#include "net/NetDevices.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;
using net_test::NetDevices;

namespace {

const char* kCabin = R"({"objects": [
  {"name": "Items", "components": [{"type": "ItemPositionController"}]},
  {"name": "Torch", "position": [0.3, 1, 0.4], "components": [
     {"type": "BoxCollider", "size": [0.06, 0.06, 0.25]}, {"type": "Rigidbody"},
     {"type": "ItemObject", "_AlwaysEquip": true, "_ItemType": "torch", "_UpdatePositionByNetwork": true}]},
  {"name": "Table", "position": [0.3, 0.5, 0.4], "components": [{"type": "BoxCollider", "size": [1, 0.94, 1]}]}]})";

struct ItemMirror : ::testing::Test {
    ItemMirror() : actor(net.Add("actor")), director(net.Add("director", 2)) {
        net.content.Write("Scenes/Rig.json", R"({"objects": [)" + world_test::RigObject() + R"(,
            {"name": "Role", "components": [{"type": "PlayerType"}]}]})");
        net.content.Write("Scenes/Role.json", R"({"objects": [{"name": "Role", "components": [{"type": "PlayerType"}]}]})");
        net.content.Write("Scenes/Cabin.json", kCabin);
        {
            auto s = actor.Enter();
            actor.rt->Service<VrService>().SetDriver(std::make_unique<ScriptedVrDriver>());
            actor.rt->GetSceneManager().LoadScene("Rig");
            actor.rt->GetSceneManager().LoadScene("Cabin");
        }
        auto s = director.Enter();
        director.rt->GetSceneManager().LoadScene("Role");
        PlayerType::Get()->SetType(VRPlayerType::Director);
        director.rt->GetSceneManager().LoadScene("Cabin");
        net.Meet(actor, director);
        net.Step(10);  // the torch settles on the table
    }
    Transform& TorchOn(net_test::Device& d) {
        auto s = d.Enter();
        return GameObject::Find("Torch")->transform();
    }

    NetDevices net;
    net_test::Device& actor;
    net_test::Device& director;
};

TEST_F(ItemMirror, AnItemMovedOnTheVrDeviceFollowsOnTheDirectorsCopy) {
    {
        auto s = actor.Enter();
        TorchOn(actor).SetPositionAndRotation({-1, 1.2f, 2}, Math::Euler(0, 90, 0));
        TorchOn(actor).gameObject().GetComponent<Rigidbody>()->SetKinematic(true);  // held still in a hand
    }
    net.Step(2);
    Transform& copy = TorchOn(director);
    EXPECT_NEAR(glm::length(copy.position() - Vec3(-1, 1.2f, 2)), 0, 1e-4f);
    EXPECT_NEAR(copy.eulerAngles().y, 90, 1e-2f);
    // The copy is placed, not simulated, so it does not fall between two reports.
    EXPECT_TRUE(copy.gameObject().GetComponent<Rigidbody>()->isKinematic());

    // A resting item sends nothing: a mark put in the Director's item map stays.
    director.data->ItemMap["Torch"].Position = {7, 7, 7};
    net.Step(5);
    EXPECT_NEAR(director.data->ItemMap["Torch"].Position.x, 7, 1e-6f);
    EXPECT_TRUE(actor.data->ItemMap.empty());  // reports go to the other players only
}

}  // namespace

#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "net/ActorNetworkedData.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/vr/Grabbable.h"
#include "world/items/EquipReticle.h"
#include "world/items/ItemController.h"
#include "world/items/ItemObject.h"
#include "world/items/TorchController.h"

using namespace platform;
using namespace TelvoStudios::ItemSystem;
using world_test::RigObject;

namespace {

// A torch and a map on a table in front of the player (within reach of the right hand at
// (0.3, 1, 0.4) and (-0.3, 1, 0.4)), a box lying further out, a wall (layer Rooms) 3 m ahead.
const char* kRoom = R"({"objects": [
  {"name": "Torch", "position": [0.3, 1, 0.4], "components": [
     {"type": "BoxCollider", "size": [0.06, 0.06, 0.25]}, {"type": "Rigidbody", "useGravity": false},
     {"type": "ItemObject", "_AlwaysEquip": true, "_ItemType": "torch", "_EquippedRotation": [90, 0, 0],
      "_UpdatePositionByNetwork": true},
     {"type": "TorchController", "_TorchLight": {"ref": "Torch/Light"}, "_TorchBeamScale": {"ref": "Torch/Light/Beam"},
      "_RayOrigin": {"ref": "Torch/Light"}, "_Light": {"ref": "Torch/Light"}, "_BlockingMask": 512}],
   "children": [{"name": "Light", "components": [{"type": "Light", "lightType": "Spot"}],
                 "children": [{"name": "Beam"}]}]},
  {"name": "Map", "position": [-0.3, 1, 0.4], "components": [
     {"type": "BoxCollider", "size": [0.2, 0.02, 0.15]}, {"type": "Rigidbody", "useGravity": false},
     {"type": "ItemObject", "_AlwaysEquip": true, "_ItemType": "map"}]},
  {"name": "Box", "position": [2, 0.2, 1], "components": [
     {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}, {"type": "Rigidbody", "useGravity": false},
     {"type": "ItemObject", "_SnapBackPosition": true}]},
  {"name": "Wall", "layer": 9, "position": [0, 1.5, 3.5], "components": [{"type": "BoxCollider", "size": [6, 3, 1]}]}]})";

struct Items : world_test::VrDevice {
    void SetUp() override {
        Boot();
        ASSERT_NE(Load("Rig", R"({"objects": [)" + RigObject() + R"(,
            {"name": "Data", "components": [{"type": "ActorNetworkedData"}, {"type": "PlayerType"}]}]})"),
                  nullptr);
        ASSERT_NE(Load("Cabin", kRoom), nullptr);
        items = ItemController::Get();
        torch = Find("Torch")->GetComponent<ItemObject>();
        map = Find("Map")->GetComponent<ItemObject>();
        subscriptions.push_back(items->OnItemEquipped.Add([this](ICollectable& i) { heard.push_back("equip " + i.Id()); }));
        subscriptions.push_back(items->OnItemUnequipped.Add([this](ICollectable& i) { heard.push_back("unequip " + i.Id()); }));
        subscriptions.push_back(items->OnItemGrabbed.Add([this](ICollectable& i) { heard.push_back("grab " + i.Id()); }));
        rt->Run(3);
    }
    // The right hand goes to a world point (the rig stands at the origin) and closes or opens.
    void RightHandTo(const Vec3& point) {
        headset->state.rightHand.position = point;
        rt->Run(2);
    }
    void Grip(bool closed) {
        if (closed) headset->Press(RHandTrigger);
        else headset->Release(RHandTrigger);
        rt->Step();
    }
    Vec3 SlotPosition(const char* slot) { return Find(std::string("VRBody/VRRig/Belt/") + slot)->transform().position(); }
    bool LightOn() { return TorchController::Get()->IsOn(); }

    ItemController* items = nullptr;
    ItemObject* torch = nullptr;
    ItemObject* map = nullptr;
    std::vector<Subscription> subscriptions;
    std::vector<std::string> heard;
};

TEST_F(Items, AnEquippedItemGlidesIntoTheFreeSlotOfItsKindAndShowsTheBelt) {
    EXPECT_TRUE(items->IsHidden());
    items->Equip(*torch);
    EXPECT_FALSE(items->IsHidden());
    EXPECT_TRUE(Logged(LogLevel::Info, "Item: OnEquip Torch"));
    EXPECT_EQ(torch->transform().parent()->gameObject().name(), "TorchSlot");
    EXPECT_EQ(torch->gameObject().layer(), 13);
    EXPECT_TRUE(torch->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(torch->IsGliding());
    rt->Run(45);  // over the glide's distance (about 1 m: the belt was out of place) / 3 m/s
    EXPECT_FALSE(torch->IsGliding());
    EXPECT_NEAR(glm::length(torch->transform().position() - SlotPosition("TorchSlot")), 0, 1e-4f);
    EXPECT_NEAR(Math::Angle(torch->transform().localRotation(), Math::Euler(90, 0, 0)), 0, 0.01f);
    EXPECT_TRUE(items->IsEquipped(ItemType::torch));
    EXPECT_FALSE(items->IsEquipped(ItemType::map));

    // Twice, or the other way round: an error and no change.
    items->Equip(*torch);
    EXPECT_TRUE(Logged(LogLevel::Error, "Trying to equip item Torch when already equipped!"));
    items->Unequip(*map);
    EXPECT_TRUE(Logged(LogLevel::Error, "Trying to unequip item Map when not equipped!"));
    EXPECT_EQ(heard, (std::vector<std::string>{"equip Torch"}));

    // A second item of a kind with no free slot is listed but stays where it lies.
    auto* box = Find("Box")->GetComponent<ItemObject>();
    items->Equip(*box);
    EXPECT_TRUE(items->IsEquipped(*box));
    EXPECT_EQ(box->transform().parent(), nullptr);
    items->Unequip(*box);
    EXPECT_TRUE(Logged(LogLevel::Info, "Item: OnUnequip Box"));

    // The inventory button hides and shows the belt, items and all.
    Click(ButtonA);
    EXPECT_TRUE(items->IsHidden());
    EXPECT_EQ(Find("VRBody/VRRig/Belt/TorchSlot/Torch"), nullptr);
    Click(ButtonX);
    EXPECT_FALSE(items->IsHidden());
    EXPECT_NE(Find("VRBody/VRRig/Belt/TorchSlot/Torch"), nullptr);
}

TEST_F(Items, TheTorchLightsWhenGrabbedAndGoesOutBackOnTheBelt) {
    EXPECT_FALSE(LightOn());
    RightHandTo({0.3f, 1, 0.4f});
    Grip(true);
    ASSERT_TRUE(torch->isGrabbed());
    EXPECT_TRUE(LightOn());
    EXPECT_TRUE(Logged(LogLevel::Info, "Item: OnGrab Torch"));
    Grip(false);  // always-equip: back to the belt, and dark
    EXPECT_TRUE(Logged(LogLevel::Info, "Item: OnGrabEnd Torch"));
    EXPECT_FALSE(LightOn());
    EXPECT_TRUE(items->IsEquipped(*torch));
    rt->Run(30);

    // Taken from its slot: unequipped before the grab is announced.
    heard.clear();
    RightHandTo(SlotPosition("TorchSlot"));
    Grip(true);
    ASSERT_TRUE(torch->isGrabbed());
    EXPECT_EQ(heard, (std::vector<std::string>{"unequip Torch", "grab Torch"}));
    EXPECT_EQ(torch->gameObject().layer(), 0);
    EXPECT_TRUE(LightOn());

    // Scare triggers may switch it either way; the player has no button for it.
    TorchController::Get()->SetTorch(false);
    EXPECT_FALSE(LightOn());
    TorchController::Get()->ToggleTorch();
    EXPECT_TRUE(LightOn());
}

TEST_F(Items, TheBeamShortensAgainstANearbyWall) {
    TorchController::Get()->SetTorch(true);
    auto* beam = Find("Torch/Light/Beam");
    struct Case {
        float wallDistance;  // from the torch's ray origin; 0: no wall
        float range, scale;
    };
    // The wall's near face is at z = 3; the torch is moved so that it stands the distance off.
    for (const Case& c : {Case{1.0f, 5.25f, 0.625f}, Case{0.5f, 4.75f, 0.375f}, Case{1.8f, 35, 1}, Case{0, 35, 1}}) {
        TorchController::Get()->SetTorch(true);
        const float z = c.wallDistance > 0 ? 3 - c.wallDistance : -5;
        torch->transform().SetPosition({0.3f, 1.5f, z});
        rt->Run(2);
        EXPECT_NEAR(Find("Torch/Light")->GetComponent<Light>()->range, c.range, 1e-3f) << c.wallDistance;
        EXPECT_NEAR(beam->transform().localScale().x, c.scale, 1e-3f) << c.wallDistance;
    }
}

TEST_F(Items, AutoEquipBringsAnItemOfTheKindOnlyWhenNoneIsEquipped) {
    items->AutoEquip(ItemType::map);
    items->AutoEquip(ItemType::torch);
    EXPECT_EQ(heard, (std::vector<std::string>{"equip Map", "equip Torch"}));
    items->AutoEquip(ItemType::torch);
    EXPECT_EQ(heard.size(), 2u);
    rt->Run(45);
    EXPECT_NEAR(glm::length(map->transform().position() - SlotPosition("MapSlot")), 0, 1e-4f);
}

TEST_F(Items, ClearingTheInventoryDeletesEveryItemAndHidesTheBelt) {
    items->Equip(*torch);
    items->ClearInventory();
    EXPECT_TRUE(Logged(LogLevel::Info, "Item Controller: Clear Inventory"));
    rt->Step();
    EXPECT_EQ(Find("Torch"), nullptr);
    EXPECT_EQ(Find("VRBody/VRRig/Belt/TorchSlot/Torch"), nullptr);
    EXPECT_EQ(Find("Map"), nullptr);  // lying in the world, deleted too
    EXPECT_EQ(Find("Box"), nullptr);
    EXPECT_TRUE(items->IsHidden());
    EXPECT_TRUE(items->EquippedItems().empty());
    for (auto& reticle : items->EquipReticles()) EXPECT_FALSE(reticle->CurrentlyEquippedItem);
}

TEST_F(Items, AnItemDeletedInTheHandWarnsOnReleaseAndASnapBackItemReturns) {
    auto* box = Find("Box")->GetComponent<ItemObject>();
    RightHandTo({2, 0.2f, 1});
    Grip(true);
    ASSERT_TRUE(box->isGrabbed());
    RightHandTo({1, 1.2f, 0.5f});  // carried off
    Grip(false);
    EXPECT_FALSE(items->IsEquipped(*box));
    rt->Run(28);  // 0.3 s and a little
    EXPECT_NEAR(glm::length(box->transform().position() - Vec3(2, 0.2f, 1)), 0, 1e-4f);

    RightHandTo({0.3f, 1, 0.4f});
    Grip(true);
    ASSERT_TRUE(torch->isGrabbed());
    torch->Delete();  // a used key goes this way
    rt->Step();
    EXPECT_TRUE(Logged(LogLevel::Warning, "Item destroyed!"));
    EXPECT_FALSE(Logged(LogLevel::Info, "Item: OnGrabEnd Torch"));
    EXPECT_EQ(Find("Torch"), nullptr);
}

}  // namespace

namespace {

struct ItemsBeforeTheCabin : world_test::VrDevice {};

TEST_F(ItemsBeforeTheCabin, AnAutomaticEquipAskedForBeforeTheItemsExistHappensWhenTheyArriveInTheOrderAsked) {
    Boot();
    ASSERT_NE(Load("Rig", R"({"objects": [)" + RigObject() + "]}"), nullptr);
    auto* items = ItemController::Get();
    std::vector<std::string> heard;
    Subscription s = items->OnItemEquipped.Add([&](ICollectable& i) { heard.push_back(i.Id()); });
    items->AutoEquip(ItemType::map);  // the returning player skipped the tutorial while the cabin loads
    items->AutoEquip(ItemType::torch);
    rt->Run(5);
    EXPECT_TRUE(heard.empty());
    Load("Cabin", kRoom);
    rt->Run(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"Map", "Torch"}));
    // Cleared inventories forget what was asked.
    items->ClearInventory();
    rt->Run(2);
    Load("Cabin2", R"({"objects": [{"name": "Torch2", "components": [{"type": "BoxCollider"},
        {"type": "ItemObject", "_ItemType": "torch"}]}]})");
    rt->Run(3);
    EXPECT_EQ(heard.size(), 2u);
}

}  // namespace

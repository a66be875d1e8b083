// The authored cabin (content/Scenes/Cabin.json) on both devices: its layout holds what a game
// needs, and its doors, locks, walls and key places work through the real physics.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "CabinPieces.h"
#include "app/play/actor/RoutePlanner.h"
#include "platform/physics/Physics.h"
#include "support/TempContent.h"
#include "util/Layers.h"
#include "world/doors/DoorController.h"
#include "world/keys/KeyObjectSpawner.h"

using namespace platform;
using cabin_world_test::CabinPieces;

namespace {

std::string ReadGameFile(const std::string& relative) {
    std::ifstream in(testing_support::GameContent() / relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The cabin's objects: the scene file's list without its brackets.
std::string CabinObjects() {
    const std::string file = ReadGameFile("Scenes/Cabin.json");
    const size_t open = file.find('[');
    const size_t close = file.rfind(']');
    return file.substr(open + 1, close - open - 1);
}

class Cabin : public CabinPieces {
protected:
    void SetUp() override {
        for (auto& entry : std::filesystem::directory_iterator(testing_support::GameContent() / "Data/Audio"))
            net.content.Write("Data/Audio/" + entry.path().filename().string(),
                              ReadGameFile("Data/Audio/" + entry.path().filename().string()));
        Boot(CabinObjects());
    }
    Vec3 WorldPosition(net_test::Device& d, const std::string& path) {
        auto s = d.Enter();
        return Any(d, path)->transform().position();
    }
    DoorObject* Door(net_test::Device& d, const std::string& path) { return Get<DoorObject>(d, path); }
};

}  // namespace

TEST_F(Cabin, LoadsOnBothDevicesWithEveryPieceAGameNeeds) {
    for (auto* device : {actor, director}) {
        SCOPED_TRACE(device == actor ? "VR device" : "Director's device");
        for (auto& entry : device->rt->GetLog().Entries()) EXPECT_NE(entry.level, LogLevel::Error) << entry.text;
        auto s = device->Enter();
        KeyObjectManager* keys = KeyObjectManager::Get();
        std::map<KeyObject::Location, int> places;
        for (auto& key : keys->AllKeys) ++places[key->SpawnLocation];
        for (auto area : {KeyObject::Location::Any, KeyObject::Location::Kitchen, KeyObject::Location::Bedroom})
            EXPECT_GE(places[area], 2) << EnumName(area);
        std::multiset<KeyObject::Location> chosen;
        for (auto& key : keys->KeyObjects()) chosen.insert(key->SpawnLocation);
        EXPECT_EQ(chosen, (std::multiset<KeyObject::Location>{KeyObject::Location::Any, KeyObject::Location::Kitchen,
                                                               KeyObject::Location::Bedroom}));

        DoorController* doors = DoorController::Get();
        ASSERT_NE(doors, nullptr);
        ASSERT_NE(doors->FrontDoor(), nullptr);
        EXPECT_NE(doors->FrontDoor()->KnockController(), nullptr);
        std::set<std::string> ids;
        int lockable = 0;
        for (auto& door : doors->_Doors) {
            EXPECT_TRUE(ids.insert(door->DoorId()).second) << "two doors " << door->DoorId();
            EXPECT_NE(door->_DoorGrabbable.get(), nullptr) << door->DoorId();
            EXPECT_NE(door->_DoorAreaShut.get(), nullptr) << door->DoorId();
            if (!door->_Locks.empty()) ++lockable;
        }
        EXPECT_GE(lockable, 2);
    }
}

TEST_F(Cabin, WallsStopRaysAndTheTorchBeamAtTheRoomsLayer) {
    auto s = actor->Enter();
    RaycastHit hit;
    // From the middle of the hall towards the kitchen, beside the kitchen door.
    ASSERT_TRUE(Physics::Raycast({0, 1.5f, -2}, {1, 0, 0}, hit, 20, Layers::GetMask(Layers::Rooms)));
    EXPECT_NEAR(hit.point.x, 1.9f, 0.01f);
    // Through the open kitchen doorway the ray reaches the kitchen's far wall.
    ASSERT_TRUE(Physics::Raycast({0, 1.5f, 0}, {1, 0, 0}, hit, 20, Layers::GetMask(Layers::Rooms)));
    EXPECT_GT(hit.point.x, 5);
}

// The VR autopilot's eye: a lit key behind a wall, or behind a shut door, is not seen.
TEST_F(Cabin, TheVrAutopilotSeesThroughTheKitchenDoorwayOnlyWhileTheDoorIsOpen) {
    cabin::play::actor::RoutePlanner plan;
    auto sees = [&](Vec3 eye, Vec3 at) {
        auto s = actor->Enter();
        plan.Survey(*actor->rt);
        return plan.Visible(eye, at);
    };
    // From the hall, a head's height, to a hand's height in the kitchen; beside the door, a wall.
    const Vec3 hall{1.2f, 1.6f, 0}, kitchen{3.0f, 1.0f, 0};
    const Vec3 wall{0, 0, -1.5f};
    ASSERT_FALSE(Door(*actor, "Hall/KitchenDoor")->IsOpen);
    EXPECT_FALSE(sees(hall, kitchen)) << "the shut door";
    EXPECT_FALSE(sees(hall + wall, kitchen + wall));
    EXPECT_TRUE(sees(hall, hall + Vec3{0, -0.6f, 0.5f})) << "within the hall";

    MoveHand(WorldPosition(*actor, "Hall/KitchenDoor/Handle"));
    Press(RHandTrigger);
    ParkHand();
    ASSERT_TRUE(Door(*actor, "Hall/KitchenDoor")->IsOpen);
    EXPECT_TRUE(sees(hall, kitchen));
    EXPECT_FALSE(sees(hall + wall, kitchen + wall));
}

TEST_F(Cabin, TheKitchenDoorOpensByHandLocksBehindThePlayerAndARevealedKeyOpensIt) {
    const std::string door = "Hall/KitchenDoor";
    MoveHand(WorldPosition(*actor, door + "/Handle"));
    Press(RHandTrigger);
    ParkHand();
    ASSERT_TRUE(Door(*actor, door)->IsOpen);
    EXPECT_TRUE(Door(*director, door)->IsOpen);

    // The player walks from the hall through the doorway into the kitchen.
    for (float x = 0.4f; x <= 4.0f; x += 0.2f) MoveBody({x, 0, 0});
    EXPECT_FALSE(Door(*actor, door)->IsOpen);
    EXPECT_TRUE(Door(*actor, door)->IsLocked());
    EXPECT_FALSE(Door(*director, door)->IsOpen);

    // The kitchen key, revealed and carried to the padlock from inside the kitchen.
    std::string kitchenKey;
    {
        auto s = actor->Enter();
        const auto& chosen = KeyObjectManager::Get()->KeyObjects();
        for (size_t i = 0; i < chosen.size(); ++i)
            if (chosen[i]->SpawnLocation == KeyObject::Location::Kitchen) {
                KeyObjectManager::Get()->SpawnKey(static_cast<int>(i));
                kitchenKey = chosen[i]->gameObject().Path();
            }
    }
    Step(2);
    MoveHand(WorldPosition(*actor, kitchenKey));
    headset->Press(RHandTrigger);
    Step(2);
    MoveHand(WorldPosition(*actor, door + "/Padlock") + Vec3{0.1f, 0, 0});
    headset->Release(RHandTrigger);
    Step(2);
    EXPECT_FALSE(Door(*actor, door)->IsLocked());
    EXPECT_EQ(Any(*actor, kitchenKey), nullptr) << "used up";
    ParkHand();
    MoveHand(WorldPosition(*actor, door + "/Handle"));
    Press(RHandTrigger);
    EXPECT_TRUE(Door(*actor, door)->IsOpen);
    EXPECT_TRUE(Door(*director, door)->IsOpen);
}

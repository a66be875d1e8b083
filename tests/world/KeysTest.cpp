// Keys: the spawner's choice, revealing and finding keys on the VR device, and the Director's
// copy showing the key being looked for, found by the position the VR device reported.
#include <gtest/gtest.h>

#include <set>

#include "CabinPieces.h"
#include "platform/physics/Collider.h"
#include "world/keys/KeyObjectGrabbable.h"
#include "world/keys/KeyObjectSpawner.h"

using namespace platform;
using cabin_world_test::CabinPieces;
using cabin_world_test::KeyJson;

namespace {

// Five keys over the three areas, in scene order; `flags` are the spawner's.
std::string KeyWorld(const std::string& flags = "", bool fewKeys = false) {
    // KeyJson's last argument is the key's x; y is 1 and z is 0, so KitchenKey stands at (24, 1,
    // 0). With fewKeys there are two keys for three slots and none for the Bedroom.
    std::string keys = KeyJson("HallKey", "Any", 20) + "," + KeyJson("KitchenKey", "Kitchen", 24);
    if (!fewKeys)
        keys += "," + KeyJson("LoungeKey", "Any", 22) + "," + KeyJson("PantryKey", "Kitchen", 26) + "," +
                KeyJson("BedKey", "Bedroom", 28);
    // The flags are pasted straight after the component's type, so a non-empty string has to start
    // with a comma. The result is a bare list of objects that still needs an "objects" wrapper to
    // become a scene. The beam starts about 91 m below the keys and touches none until a test
    // moves it.
    return R"({"name": "Keys", "components": [{"type": "KeyObjectSpawner")" + flags + R"(}], "children": [)" + keys + R"(]},
      {"name": "Beam", "layer": 16, "position": [0, -90, 0], "components": [
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.3}]})";
}

// Each device has its own key manager, reached only while that device is entered, so the helpers
// take the device and enter it themselves.
class Keys : public CabinPieces {
protected:
    KeyObjectManager* Manager(net_test::Device& d) {
        auto s = d.Enter();
        return KeyObjectManager::Get();
    }
    // The index is the slot number that SpawnKey and GetKeyPosition take; an empty slot gives "-"
    // so that the later names keep their places.
    std::vector<std::string> Chosen(net_test::Device& d) {
        std::vector<std::string> names;
        for (auto& key : Manager(d)->KeyObjects()) names.push_back(key ? key->gameObject().name() : "-");
        return names;
    }
    // Goes through every registered key, not just the chosen ones, so a wrongly revealed key shows
    // up as well.
    std::vector<std::string> ActiveKeys(net_test::Device& d) {
        std::vector<std::string> names;
        for (auto& key : Manager(d)->AllKeys)
            if (key && key->gameObject().activeSelf()) names.push_back(key->gameObject().name());
        return names;
    }
    // The position is read afresh on each call, inside a block that ends before the hand moves.
    // Parking the hand afterwards keeps it from lingering at the key.
    void PickUp(const std::string& keyName) {
        Vec3 at;
        {
            auto s = actor->Enter();
            at = GameObject::Find("Keys/" + keyName)->transform().position();
        }
        MoveHand(at);
        Press(RHandTrigger);
        ParkHand();
    }
};

}  // namespace

TEST_F(Keys, TheSpawnerChoosesOneKeyPerAreaAndHidesEveryKey) {
    Boot(KeyWorld(R"(, "_ShuffleKeys": false, "_OrderSequentially": true)"));
    const auto chosen = Chosen(*actor);
    ASSERT_EQ(chosen.size(), 3u);
    // Two keys are marked Any and two Kitchen, so either may fill its slot; BedKey is the only
    // Bedroom key and has to be third.
    EXPECT_TRUE(chosen[0] == "HallKey" || chosen[0] == "LoungeKey") << chosen[0];
    EXPECT_TRUE(chosen[1] == "KitchenKey" || chosen[1] == "PantryKey") << chosen[1];
    EXPECT_EQ(chosen[2], "BedKey");
    EXPECT_TRUE(ActiveKeys(*actor).empty());
    EXPECT_EQ(Manager(*actor)->AllKeys.size(), 5u);
    EXPECT_TRUE(Logged(*actor, LogLevel::Warning, "registered keys"));
}

TEST_F(Keys, ShuffledKeysStillCoverEveryAreaOnce) {
    Boot(KeyWorld());
    for (auto* device : {actor, director}) {
        // Comparing as a multiset ignores the shuffled order but still fails on a repeated or
        // absent area.
        std::multiset<KeyObject::Location> areas;
        for (auto& key : Manager(*device)->KeyObjects()) areas.insert(key->SpawnLocation);
        EXPECT_EQ(areas, (std::multiset<KeyObject::Location>{KeyObject::Location::Any, KeyObject::Location::Kitchen,
                                                              KeyObject::Location::Bedroom}));
    }
}

TEST_F(Keys, WithoutEitherFlagTheFirstKeysOfTheSceneAreChosenAndMissingSlotsStayEmpty) {
    Boot(KeyWorld(R"(, "_ShuffleKeys": false)"));
    // Not plain scene order: KitchenKey is second in the scene yet comes third here, after both
    // Any keys. No area is guaranteed a slot, so the Bedroom gets none.
    EXPECT_EQ(Chosen(*actor), (std::vector<std::string>{"HallKey", "LoungeKey", "KitchenKey"}));
}

TEST_F(Keys, AnEmptySlotNeitherFailsTheSendNorTheReveal) {
    Boot(KeyWorld(R"(, "_ShuffleKeys": false)", true));
    EXPECT_EQ(Chosen(*actor), (std::vector<std::string>{"HallKey", "KitchenKey", "-"}));
    {
        auto s = actor->Enter();
        KeyObjectManager::Get()->SyncKeyObjects();
        // Slot 2 is the empty one, so this reveal has no key to show and must leave the others
        // hidden.
        KeyObjectManager::Get()->SpawnKey(2);
    }
    Step(3);
    EXPECT_EQ(director->data->GetKeyPosition(1), (Vec3{24, 1, 0}));
    // An empty slot reads as the zero vector on the Director's side.
    EXPECT_EQ(director->data->GetKeyPosition(2), (Vec3{0, 0, 0}));
    EXPECT_TRUE(ActiveKeys(*actor).empty());
}

// The manager's own steps, called here as the game-loop states call them; that the states do
// call them, on each count, is played through in tests/flow/KeysActsAndRestartTest.cpp.
TEST_F(Keys, AKeyTakenIsCountedOnBothDevicesOnceAndTheDirectorsCopyFindsItsSuccessorByPosition) {
    Boot(KeyWorld());
    {
        auto s = actor->Enter();
        KeyObjectManager::Get()->SyncKeyObjects();
    }
    Step(3);
    // The keys are shuffled here, so the test works from the names actually chosen instead of
    // fixed ones.
    const auto chosen = Chosen(*actor);
    {
        auto s = actor->Enter();
        KeyObjectManager::Get()->SpawnKey(0);
    }
    Step(2);
    EXPECT_EQ(ActiveKeys(*actor), (std::vector<std::string>{chosen[0]}));
    EXPECT_EQ(Get<KeyObject>(*actor, "Keys/" + chosen[0])->KeyCode, "lock");

    int collected = 0;
    // Declared outside the block so that it lasts through both pickups, and after the counter its
    // callback refers to, so it is destroyed first.
    Subscription any;
    {
        auto s = actor->Enter();
        any = KeyObjectManager::Get()->OnAnyKeyCollected.Add([&] { ++collected; });
    }
    PickUp(chosen[0]);
    Step(3);
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(actor->data->KeysFound(), 1);
    EXPECT_EQ(director->data->KeysFound(), 1);
    // The next key, shown on the Director's copy by the position the VR device sent, although
    // the Director's own spawner chose differently.
    {
        auto s = director->Enter();
        KeyObjectManager::Get()->EnableKeyAtPosition(director->data->GetKeyPosition(1));
    }
    EXPECT_EQ(ActiveKeys(*director), (std::vector<std::string>{chosen[1]}));

    // Taking the found key again reports it again but counts nothing new.
    MoveHand({0, -40, 0});
    PickUp(chosen[0]);
    Step(3);
    // The event fires on each taking, while KeysFound goes up only the first time a given key is
    // taken; code that counts keys should not count events.
    EXPECT_EQ(collected, 2);
    EXPECT_EQ(actor->data->KeysFound(), 1);
    EXPECT_EQ(director->data->KeysFound(), 1);
}

TEST_F(Keys, TheDirectorFindsAKeyOnlyWithinAQuarterMetreOnEachAxis) {
    Boot(KeyWorld());
    // The Director stays entered for the whole test, as the manager is called directly throughout.
    auto s = director->Enter();
    KeyObjectManager* manager = KeyObjectManager::Get();
    struct Case {
        Vec3 asked;
        const char* found;
    };
    // The first case is off by 0.24, 0.2 and 0.2: each is under 0.25, though the straight-line
    // distance is about 0.37, so the limit is a box and not a sphere. The second misses by 0.26 on
    // x alone, the third by 0.26 on y alone.
    for (const Case& c : {Case{{22.24f, 1.2f, -0.2f}, "LoungeKey"}, Case{{22.26f, 1, 0}, nullptr},
                          Case{{24, 1.26f, 0}, nullptr}, Case{{26, 1, -0.249f}, "PantryKey"}}) {
        KeyObject* key = manager->GetNearestKey(c.asked);
        EXPECT_EQ(key ? key->gameObject().name() : "", c.found ? c.found : "") << c.asked.x;
    }
    // One error for each of the two misses above; counted before the next call, which finds
    // nothing either.
    EXPECT_EQ(Count(*director, LogLevel::Error, "No nearby keys found!"), 2u);
    manager->EnableKeyAtPosition({50, 1, 0});  // nothing near: every key stays hidden
    EXPECT_TRUE(ActiveKeys(*director).empty());
}

// The sync is asked for once, with no spawner in the scene, and has to stay pending until one
// registers its keys.
TEST_F(Keys, AfterARestartTheNextSyncWaitsForTheNewScenesSpawner) {
    Boot(R"({"name": "Nothing"})");
    {
        auto s = actor->Enter();
        KeyObjectManager::Get()->Reset();
        KeyObjectManager::Get()->SyncKeyObjects();
    }
    Step(3);
    EXPECT_TRUE(Logged(*actor, LogLevel::Warning, "resetting key data"));
    // At least one warning for each of the three steps shows that the sync tries again every frame
    // instead of giving up.
    EXPECT_GE(Count(*actor, LogLevel::Warning, "waiting for key register"), 3u);
    {
        auto s = actor->Enter();
        net.content.Write("Scenes/Keys.json", std::string(R"({"objects": [)") + KeyWorld() + "]}");
        actor->rt->GetSceneManager().LoadScene("Keys");
    }
    // SyncKeyObjects is not called again after the load; the positions arrive from the request
    // made before it.
    Step(3);
    const auto chosen = Chosen(*actor);
    Vec3 first;
    {
        auto s = actor->Enter();
        // No key has been revealed in this test, so the chosen one is still hidden when its
        // position is read.
        first = Any(*actor, "Keys/" + chosen[0])->transform().position();
    }
    EXPECT_EQ(director->data->GetKeyPosition(0), first);
}

TEST_F(Keys, TheOutlineShowsUnderTheTorchBeamAndStaysOnOnceTheKeyIsTaken) {
    Boot(KeyWorld(R"(, "_ShuffleKeys": false)"));
    {
        auto s = actor->Enter();
        // Without shuffling, slot 0 is HallKey at (20, 1, 0), which is where the beam is sent
        // below.
        KeyObjectManager::Get()->SpawnKey(0);  // HallKey
    }
    Step(2);
    auto* key = Get<KeyObjectGrabbable>(*actor, "Keys/HallKey");
    EXPECT_FALSE(key->OutlineShown());
    Move("Beam", {20, 1, 0});
    EXPECT_TRUE(key->OutlineShown());
    {
        auto s = actor->Enter();
        // The beam still stands on the key, so the outline has to go out because the collider was
        // disabled, not because anything moved away.
        GameObject::Find("Beam")->GetComponent<Collider>()->SetEnabled(false);  // the torch goes off
    }
    Step(2);
    EXPECT_FALSE(key->OutlineShown());
    {
        auto s = actor->Enter();
        // The beam is lit on the key again before the pickup, so that moving it off afterwards
        // would put the outline out if taking the key had not locked it.
        GameObject::Find("Beam")->GetComponent<Collider>()->SetEnabled(true);
    }
    PickUp("HallKey");
    EXPECT_TRUE(key->OutlineLocked());
    Move("Beam", {0, -90, 0});
    EXPECT_TRUE(key->OutlineShown());
}

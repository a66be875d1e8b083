// Doors, locks and knocking on the VR device, and the Director's copy replaying the door changes.
#include <gtest/gtest.h>

#include "CabinPieces.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "world/doors/DoorController.h"
#include "world/keys/KeyObjectGrabbable.h"

using namespace platform;
using cabin_world_test::CabinPieces;

namespace {

// Builds one door as JSON text, piece by piece. The text stays open inside the DoorObject
// component until the handle and area are appended, so extra DoorObject fields must be added
// before that point and extra children after it. That is why `front` and `padlock` are each tested
// twice: once for the reference and once for the child it points to. The references are paths from
// the root, so `name` must be unique in the scene.
std::string DoorJson(const std::string& name, const std::string& id, float x, bool front, bool padlock) {
    std::string door = R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 0], "components": [
      {"type": "Animator"},
      {"type": "DoorObject", "_Animator": {"ref": ")" + name + R"("}, "_DoorId": ")" + id + R"(",
       "_DoorGrabbable": {"ref": ")" + name + R"(/Handle"}, "_DoorAreaShut": {"ref": ")" + name + R"(/Area"})";
    if (front) door += R"(, "_IsFrontDoor": true, "_KnockController": {"ref": ")" + name + R"(/Knocker"})";
    if (padlock) door += R"(, "_Locks": [{"ref": ")" + name + R"(/Padlock"}])";
    // Ends the component list and starts the children, whose positions are relative to the door: a
    // handle at 0.4 on a door at x 10 stands at world x 10.4.
    door += R"(}], "children": [
      {"name": "Handle", "position": [0.4, 1, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [0.15, 0.15, 0.15]}, {"type": "DoorGrabbable"}]},
      {"name": "Area", "position": [0, 1, 1.5], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [1.2, 2, 1]}, {"type": "DoorAreaShut"}]})";
    if (front) door += R"(,
      {"name": "Knocker", "position": [0, 1.4, -0.5], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [0.3, 0.3, 0.2]}, {"type": "KnockController", "AudioId": "Knock"}]})";
    if (padlock) door += R"(,
      {"name": "Padlock", "position": [0, 1.2, -0.4], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [0.2, 0.2, 0.2]}, {"type": "LockObject"}]})";
    // Closes the children's list and then the door itself. No comma follows, so the caller puts
    // the commas between objects.
    return door + "]}";
}

// The front door at x 0, the kitchen door (with a padlock) at x 10, one key, a second collider of
// the player's body and a hand-tagged object that is no hand.
std::string DoorWorld() {
    // The ten units between the doors keep a hand or body at one of them out of the other's
    // triggers. With a single key and shuffling off, index 0 is the only key there is to reveal.
    return R"({"name": "Doors", "components": [{"type": "DoorController"}]},)" + DoorJson("FrontDoor", "Front", 0, true, false) +
           "," + DoorJson("KitchenDoor", "Kitchen", 10, false, true) + R"(,
      {"name": "Keys", "components": [{"type": "KeyObjectSpawner", "_ShuffleKeys": false}], "children": [
        {"name": "Key", "tag": "VR_OBJECT", "position": [20, 1, 0], "components": [
          {"type": "KeyObject"}, {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
          {"type": "BoxCollider", "size": [0.1, 0.03, 0.05]}, {"type": "KeyObjectGrabbable"}]}]},
      {"name": "Backpack", "tag": "Player", "position": [0, -70, 0], "components": [
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "SphereCollider", "radius": 0.2}]},
      {"name": "Glove", "tag": "VR_HANDS", "position": [0, -80, 0], "components": [
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "SphereCollider", "isTrigger": true, "radius": 0.05}]})";
}

// World positions, each the door's x plus the child's local position from DoorJson, so a change
// there must be repeated here.
const Vec3 kKitchenHandle{10.4f, 1, 0};
// The body's origin is at its feet and its capsule's centre is 0.8 above that, so y 0.2 puts the
// centre at 1.0, the middle of the area's height. The capsule then spans 0.2 to 1.8, inside the
// box's 0 to 2.
const Vec3 kKitchenArea{10, 0.2f, 1.5f};
const Vec3 kFrontHandle{0.4f, 1, 0};
const Vec3 kKnocker{0, 1.4f, -0.5f};
const Vec3 kPadlock{10, 1.2f, -0.4f};

// Both devices load the same DoorWorld. Tests act on the Actor's device and then compare the
// Director's copy, which changes only through what the network brings.
class Doors : public CabinPieces {
protected:
    void SetUp() override { Boot(DoorWorld()); }
    // Finds inactive doors too, and gives null if the path or the component is missing.
    DoorObject* Door(net_test::Device& d, const std::string& name) { return Get<DoorObject>(d, name); }
    // The last trigger set on a door's animator.
    std::string LastSet(net_test::Device& d, const std::string& name) {
        // The history also holds other kinds of change, so it is walked from the newest entry back
        // to the first trigger. A door whose animator was never triggered gives an empty string.
        const auto& history = Door(d, name)->Anim()->history();
        for (auto it = history.rbegin(); it != history.rend(); ++it)
            if (it->kind == Animator::Change::Kind::SetTrigger) return it->name;
        return "";
    }
    DoorController* Controller(net_test::Device& d) {
        // The entered scope decides which device's controller Get() answers with. The pointer is
        // then used after the scope has ended.
        auto s = d.Enter();
        return DoorController::Get();
    }
    // One full grab, six frames long. The hand needs its two frames on the handle before the press
    // for the physics to notice the contact, and it is parked afterwards so that a later press
    // elsewhere doesn't work this door again.
    void GripOn(const Vec3& handle) {
        MoveHand(handle);
        Press(RHandTrigger);
        ParkHand();
    }
};

}  // namespace

TEST_F(Doors, AHandOnTheHandleOpensAndShutsADoorAndTheDirectorsCopyFollows) {
    GripOn(kKitchenHandle);
    EXPECT_TRUE(Door(*actor, "KitchenDoor")->IsOpen);
    EXPECT_EQ(LastSet(*actor, "KitchenDoor"), "DoorOpen");
    EXPECT_TRUE(Logged(*actor, LogLevel::Info, "Open Door: Kitchen"));
    EXPECT_TRUE(Door(*director, "KitchenDoor")->IsOpen);
    EXPECT_EQ(LastSet(*director, "KitchenDoor"), "DoorOpen");

    // Both grips in one frame are one grab: the door shuts once rather than shutting and reopening.
    MoveHand(kKitchenHandle);
    Press(LHandTrigger | RHandTrigger);
    EXPECT_FALSE(Door(*actor, "KitchenDoor")->IsOpen);
    // The counts cover the whole test: one opening from the first grip and one closing from this
    // one. A second reaction to the double grip would raise one of them to 2.
    EXPECT_EQ(Count(*actor, LogLevel::Info, "Close Door: Kitchen"), 1u);
    EXPECT_EQ(Count(*actor, LogLevel::Info, "Open Door: Kitchen"), 1u);
    EXPECT_FALSE(Door(*director, "KitchenDoor")->IsOpen);
    EXPECT_EQ(LastSet(*director, "KitchenDoor"), "DoorClose");

    // A grip with the hand away from the handle does nothing.
    ParkHand();
    Press(RHandTrigger);
    EXPECT_FALSE(Door(*actor, "KitchenDoor")->IsOpen);
}

TEST_F(Doors, TheFrontDoorIsHeldAgainstTheHandUntilTheKeysAreFoundThenSwingsTheOtherWayByHand) {
    GripOn(kFrontHandle);
    EXPECT_FALSE(Door(*actor, "FrontDoor")->IsOpen);
    EXPECT_FALSE(Logged(*actor, LogLevel::Info, "Open Door: Front"));

    {
        auto s = actor->Enter();
        // Goes through the controller, as the game does, and so isn't stopped by the lock that
        // refuses the hand.
        DoorController::Get()->OpenFrontDoor();
    }
    Step(2);
    EXPECT_EQ(LastSet(*actor, "FrontDoor"), "DoorOpen");
    EXPECT_EQ(LastSet(*director, "FrontDoor"), "DoorOpen");

    // Opened by the game, it stays open under a hand (shut, it would keep the player out).
    GripOn(kFrontHandle);
    EXPECT_TRUE(Door(*actor, "FrontDoor")->IsOpen);
    // The newest trigger is still the one from the opening, which shows that the refused grip
    // started no animation on either device.
    EXPECT_EQ(LastSet(*actor, "FrontDoor"), "DoorOpen");
    EXPECT_EQ(LastSet(*director, "FrontDoor"), "DoorOpen");
    EXPECT_FALSE(Logged(*actor, LogLevel::Info, "Close Door: Front"));

    // Three keys found: the hand moves it, the reverse way, on both devices.
    Controller(*actor)->IsFrontDoorLocked = false;
    // The door is still open from before, so the first permitted grip shuts it and the second
    // opens it again.
    GripOn(kFrontHandle);
    EXPECT_FALSE(Door(*actor, "FrontDoor")->IsOpen);
    EXPECT_EQ(LastSet(*actor, "FrontDoor"), "RDoorClose");
    EXPECT_EQ(LastSet(*director, "FrontDoor"), "RDoorClose");
    GripOn(kFrontHandle);
    EXPECT_TRUE(Door(*actor, "FrontDoor")->IsOpen);
    EXPECT_EQ(LastSet(*actor, "FrontDoor"), "RDoorOpen");
    EXPECT_EQ(LastSet(*director, "FrontDoor"), "RDoorOpen");
}

TEST_F(Doors, ADoorShutsAndLocksBehindThePlayerAndOnlyARevealedKeyOpensIt) {
    int locksOpened = 0;
    // Declared outside the block so that the subscription outlives it and covers both attempts at
    // the padlock.
    Subscription opened;
    {
        auto s = actor->Enter();
        opened = DoorController::Get()->OnAnyLockOpened.Add([&] { ++locksOpened; });
    }
    EXPECT_FALSE(Any(*actor, "KitchenDoor/Padlock")->activeSelf());   // the VR device hides open padlocks
    EXPECT_TRUE(Any(*director, "KitchenDoor/Padlock")->activeSelf());  // the Director's copy keeps its look

    GripOn(kKitchenHandle);
    // The passage now holds the body, then the body and the backpack, then the backpack alone. The
    // door may shut only when the last of them leaves, so the count goes 1, 2, 1, 0.
    MoveBody(kKitchenArea);
    Move("Backpack", kKitchenArea);
    ParkBody();
    EXPECT_TRUE(Door(*actor, "KitchenDoor")->IsOpen) << "one of the player's colliders is still in the passage";
    Move("Backpack", {0, -70, 0});
    EXPECT_FALSE(Door(*actor, "KitchenDoor")->IsOpen);
    EXPECT_EQ(LastSet(*actor, "KitchenDoor"), "DoorClose");
    EXPECT_TRUE(Door(*actor, "KitchenDoor")->IsLocked());
    EXPECT_TRUE(Any(*actor, "KitchenDoor/Padlock")->activeSelf());
    EXPECT_FALSE(Door(*director, "KitchenDoor")->IsOpen);

    GripOn(kKitchenHandle);  // locked: the handle does nothing
    EXPECT_FALSE(Door(*actor, "KitchenDoor")->IsOpen);

    // A key that was never revealed has no code: it opens nothing and stays in the hand.
    auto carryKeyToPadlock = [&] {
        // The key's position is read afresh on each call because the earlier attempt has moved it.
        // Find doesn't return hidden objects, so the key must be active before this runs.
        Vec3 key;
        {
            auto s = actor->Enter();
            key = GameObject::Find("Keys/Key")->transform().position();
        }
        MoveHand(key);
        // The grip is held down across the move, so the key travels with the hand, and is let go
        // only at the padlock.
        headset->Press(RHandTrigger);
        Step(2);
        MoveHand(kPadlock);
        headset->Release(RHandTrigger);
        Step(2);
    };
    {
        auto s = actor->Enter();
        GameObject* key = GameObject::Find("Keys/Key");
        ASSERT_EQ(key, nullptr) << "the spawner hides every key";
        // Activated by hand and not through SpawnKey, which is what leaves the key without a code.
        Any(*actor, "Keys/Key")->SetActive(true);
    }
    carryKeyToPadlock();
    // The two spaces in the expected text are where the key's code would be printed; after the
    // reveal, "lock" stands there.
    EXPECT_TRUE(Logged(*actor, LogLevel::Warning, "trying to unlock with code  (my code: lock)"));
    EXPECT_TRUE(Door(*actor, "KitchenDoor")->IsLocked());
    EXPECT_NE(Any(*actor, "Keys/Key"), nullptr);

    // Revealed, the same key opens the padlock and is used up; the door opens on the next grip.
    ParkHand();
    // Takes the key back to its starting place, ten units from the padlock, so that the second
    // attempt starts like the first.
    Move("Keys/Key", {20, 1, 0});
    {
        auto s = actor->Enter();
        KeyObjectManager::Get()->SpawnKey(0);
    }
    carryKeyToPadlock();
    EXPECT_TRUE(Logged(*actor, LogLevel::Warning, "trying to unlock with code lock (my code: lock)"));
    EXPECT_FALSE(Door(*actor, "KitchenDoor")->IsLocked());
    // Exactly one, so the failed attempt raised no event. Unlocking also leaves the door shut
    // until the handle is gripped.
    EXPECT_EQ(locksOpened, 1);
    EXPECT_FALSE(Any(*actor, "KitchenDoor/Padlock")->activeSelf());
    EXPECT_EQ(Any(*actor, "Keys/Key"), nullptr);
    EXPECT_FALSE(Door(*actor, "KitchenDoor")->IsOpen);
    GripOn(kKitchenHandle);
    EXPECT_TRUE(Door(*actor, "KitchenDoor")->IsOpen);
    EXPECT_TRUE(Door(*director, "KitchenDoor")->IsOpen);

    // Once closing is no longer allowed (three keys), leaving the passage leaves the door open.
    Controller(*actor)->AllowClosingDoors = false;
    MoveBody(kKitchenArea);
    ParkBody();
    EXPECT_TRUE(Door(*actor, "KitchenDoor")->IsOpen);
}

TEST_F(Doors, ALeaveWithoutAnEnterIsReportedAndTheAreaStillWorksAfterwards) {
    GripOn(kKitchenHandle);
    {
        auto s = actor->Enter();
        // Without the player's tag the body enters the area uncounted. The tag is restored while
        // it stands inside, so the area sees a player leave who never came in.
        GameObject::Find("Body")->SetTag("Untagged");
    }
    MoveBody(kKitchenArea);
    {
        auto s = actor->Enter();
        GameObject::Find("Body")->SetTag("Player");
    }
    ParkBody();
    EXPECT_TRUE(Logged(*actor, LogLevel::Error, "How did you leave without coming in?"));
    EXPECT_TRUE(Door(*actor, "KitchenDoor")->IsOpen);

    // An ordinary pass still shuts the door, so the stray leave has not upset the area's record of
    // who is inside.
    MoveBody(kKitchenArea);
    ParkBody();
    EXPECT_FALSE(Door(*actor, "KitchenDoor")->IsOpen);
}

TEST_F(Doors, KnocksReachBothDevicesAtMostEveryHalfSecondWhileTheFrontDoorIsShut) {
    int heardOnActor = 0, heardOnDirector = 0;
    Subscription a, d;
    {
        auto s = actor->Enter();
        a = actor->data->OnFrontDoorKnocked.Add([&] { ++heardOnActor; });
    }
    {
        auto s = director->Enter();
        d = director->data->OnFrontDoorKnocked.Add([&] { ++heardOnDirector; });
    }
    MoveHand(kKnocker);  // not yet allowed
    ParkHand();
    EXPECT_EQ(heardOnDirector, 0);

    Controller(*actor)->EnableFrontDoorKnock();
    {
        auto s = actor->Enter();
        GameObject::Find("Hand")->transform().SetPosition(kKnocker);
    }
    Step(1);
    Step(1);
    EXPECT_EQ(heardOnActor, 1);
    EXPECT_EQ(heardOnDirector, 1);
    // The pulse goes to the right controller because the Hand's Grabber names RTouch.
    const Vibration pulse = actor->rt->Service<VrService>().vibration(VrController::RTouch);
    EXPECT_EQ(pulse.frequency, 1);
    EXPECT_GT(pulse.amplitude, 0.8f);
    Step(5);
    const float later = actor->rt->Service<VrService>().vibration(VrController::RTouch).amplitude;
    EXPECT_LT(later, pulse.amplitude);  // falling from 1 to 0 over 0.2 s
    EXPECT_GT(later, 0);
    // These waits also use up the half second between knocks: 5 and 20 frames here, then 2 to park
    // and 2 to return, make 29. Much longer waits would let the next knock through and break the
    // check that it is ignored.
    Step(20);
    EXPECT_EQ(actor->rt->Service<VrService>().vibration(VrController::RTouch).amplitude, 0);

    ParkHand();
    MoveHand(kKnocker);  // within half a second of the last knock
    EXPECT_EQ(heardOnDirector, 1);
    ParkHand();
    Step(45);
    MoveHand(kKnocker);
    EXPECT_EQ(heardOnDirector, 2);

    ParkHand();
    {
        auto s = actor->Enter();
        DoorController::Get()->OpenFrontDoor();
    }
    // Waits out the half second first, so that only the open door can be the reason for the
    // silence.
    Step(45);
    MoveHand(kKnocker);  // open: no knocking
    EXPECT_EQ(heardOnDirector, 2);

    ParkHand();
    {
        auto s = actor->Enter();
        DoorController::Get()->CloseDoor(*DoorController::Get()->FrontDoor(), true);  // shut again: knockable
    }
    // The glove has the hand's tag but no Grabber, so the knock is refused with a warning and
    // reaches neither the count nor the Director.
    Move("Glove", kKnocker);
    EXPECT_TRUE(Logged(*actor, LogLevel::Warning, "No hand found to knock!"));
    EXPECT_EQ(heardOnDirector, 2);
}

// The tutorial's key hints while the game runs: the first key found, then the lock or two more
// keys. Keys are taken with the headset's hand (grip button) as in the game; the hint steps sit
// under the tutorial's state machine as in the VR device's scene.
#include <gtest/gtest.h>

#include "CabinPieces.h"
#include "platform/core/Settings.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialStateMachine.h"
#include "world/doors/DoorObject.h"

using namespace platform;
using cabin_world_test::CabinPieces;
using cabin_world_test::KeyJson;

namespace {

const char* kTutorial = R"(
  {"name": "Tutorial", "components": [{"type": "TutorialController", "_TutorialStateMachine": {"ref": "Tutorial/Steps"}}],
   "children": [{"name": "Steps", "components": [{"type": "TutorialStateMachine"}], "children": [
     {"name": "Hint09_KeyCollected", "components": [{"type": "Hint09_KeyCollected", "_BodyText": "You found a key!", "_ShowMessageOnEnter": false}]},
     {"name": "Hint10_KeyUsed", "components": [{"type": "Hint10_KeyUsed", "_BodyText": "The lock is open.", "_ShowMessageOnEnter": false}]},
     {"name": "Tut_Complete", "components": [{"type": "Tut_Complete"}]}]}]})";

// A kitchen door at x 10 with a padlock, which shuts and locks behind the player.
const char* kKitchenDoor = R"(
  {"name": "Doors", "components": [{"type": "DoorController"}]},
  {"name": "KitchenDoor", "position": [10, 0, 0], "components": [{"type": "Animator"},
    {"type": "DoorObject", "_Animator": {"ref": "KitchenDoor"}, "_DoorId": "Kitchen", "_DoorGrabbable": {"ref": "KitchenDoor/Handle"},
     "_DoorAreaShut": {"ref": "KitchenDoor/Area"}, "_Locks": [{"ref": "KitchenDoor/Padlock"}]}], "children": [
    {"name": "Handle", "position": [0.4, 1, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [0.15, 0.15, 0.15]}, {"type": "DoorGrabbable"}]},
    {"name": "Area", "position": [0, 1, 1.5], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [1.2, 2, 1]}, {"type": "DoorAreaShut"}]},
    {"name": "Padlock", "position": [0, 1.2, -0.4], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [0.2, 0.2, 0.2]}, {"type": "LockObject"}]}]})";
const Vec3 kKitchenHandle{10.4f, 1, 0};
const Vec3 kKitchenArea{10, 0.2f, 1.5f};
const Vec3 kPadlock{10, 1.2f, -0.4f};

class KeyHints : public CabinPieces {
protected:
    void SetUp() override {
        Boot(std::string(kTutorial) + "," + kKitchenDoor + R"(, {"name": "Keys", "components": [{"type": "KeyObjectSpawner", "_ShuffleKeys": false,
              "_OrderSequentially": true}], "children": [)" + KeyJson("First", "Any", 20) + "," +
             KeyJson("Second", "Kitchen", 22) + "," + KeyJson("Third", "Bedroom", 24) + "]}");
        auto s = actor->Enter();
        // Stand-ins for the game loop's reveal of each key and for the knock, so the hint steps
        // are seen on their own; the steps in a real game are followed in WholeGameTest.
        KeyObjectManager::Get()->SpawnKey(0);
        mReveal = KeyObjectManager::Get()->OnCollectedKeysChanged.Add([](int count) {
            if (count < KeyObjectManager::cNumberOfKeyObjects) KeyObjectManager::Get()->SpawnKey(count);
        });
        Machine()->InitialiseGameStates();
        Machine()->ChangeState(TutorialState::Hint09_KeyCollected);
    }
    TutorialStateMachine* Machine() { return TutorialController::Get()->GetTutorialStateMachine(); }
    TutorialState Current() {
        auto s = actor->Enter();
        return Machine()->CurrentState();
    }
    void PickUp(const std::string& name) {
        Vec3 at;
        {
            auto s = actor->Enter();
            at = GameObject::Find("Keys/" + name)->transform().position();
        }
        MoveHand(at);
        Press(RHandTrigger);
        ParkHand();
    }

    // Through the kitchen door, which shuts and locks behind.
    void PassTheKitchenDoor() {
        MoveHand(kKitchenHandle);
        Press(RHandTrigger);
        ParkHand();
        MoveBody(kKitchenArea);
        ParkBody();
    }
    // A key taken in the hand and let go at the padlock.
    void UnlockWith(const std::string& name) {
        Vec3 at;
        {
            auto s = actor->Enter();
            at = GameObject::Find("Keys/" + name)->transform().position();
        }
        MoveHand(at);
        headset->Press(RHandTrigger);
        Step(2);
        MoveHand(kPadlock);
        headset->Release(RHandTrigger);
        Step(2);
        ParkHand();
    }

    Subscription mReveal;
};

}  // namespace

TEST_F(KeyHints, TwoMoreKeysWithoutOpeningALockCompleteTheTutorial) {
    PickUp("First");
    EXPECT_EQ(Current(), TutorialState::Hint09_KeyCollected);  // the found-key message shows a while
    Step(90 * 4 + 10);
    ASSERT_EQ(Current(), TutorialState::Hint10_KeyUsed);
    EXPECT_FALSE(Logged(*actor, LogLevel::Info, "TUTORIAL CONTROLLER: Tutorial complete!"));

    PickUp("Second");
    Step(3);
    EXPECT_EQ(Current(), TutorialState::Hint10_KeyUsed);
    PickUp("Third");
    Step(3);
    EXPECT_EQ(Current(), TutorialState::Tut_Complete);
    EXPECT_TRUE(Logged(*actor, LogLevel::Info, "TUTORIAL CONTROLLER: Tutorial complete!"));
    auto s = actor->Enter();
    EXPECT_EQ(actor->rt->GetSettings().GetInt(TutorialController::FIRST_PLAY_KEY), 1);
}

TEST_F(KeyHints, OpeningALockCompletesTheTutorialBeforeTwoMoreKeysAreFound) {
    PassTheKitchenDoor();
    {
        auto s = actor->Enter();
        ASSERT_TRUE(GameObject::Find("KitchenDoor")->GetComponent<DoorObject>()->IsLocked());
    }
    PickUp("First");
    Step(90 * 4 + 10);
    ASSERT_EQ(Current(), TutorialState::Hint10_KeyUsed);
    UnlockWith("Second");  // taken (one more key) and used on the padlock
    Step(3);
    {
        auto s = actor->Enter();
        EXPECT_FALSE(GameObject::Find("KitchenDoor")->GetComponent<DoorObject>()->IsLocked());
    }
    EXPECT_EQ(Current(), TutorialState::Tut_Complete);
    EXPECT_TRUE(Logged(*actor, LogLevel::Info, "TUTORIAL CONTROLLER: Tutorial complete!"));
}

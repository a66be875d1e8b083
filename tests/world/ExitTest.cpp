// The cabin's exit on the VR device: shut until the key manager opens it after the third key;
// once open, the VR player's body walking in wins the game, every time it walks in.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "net/ActorNetworkedData.h"
#include "world/actor/EndingObjectGrabbable.h"
#include "world/keys/KeyObjectManager.h"

using namespace platform;
using world_test::RigObject;

namespace {

struct Exit : world_test::VrDevice {
    void SetUp() override {
        Boot();
        ASSERT_NE(Load("Rig", R"({"objects": [)" + RigObject() + R"(,
            {"name": "Data", "components": [{"type": "ActorNetworkedData"}, {"type": "PlayerType"},
                                            {"type": "KeyObjectManager"}]}]})"),
                  nullptr);
        ASSERT_NE(Load("Cabin", R"({"objects": [
            {"name": "Exit", "position": [0, 0.5, 1.5], "components": [
               {"type": "BoxCollider", "isTrigger": true, "size": [1.5, 1, 0.6]},
               {"type": "EndingObjectGrabbable", "exitCollider": {"ref": "Exit"},
                "disableObjects": [{"ref": "Planks"}, {"ref": "Chain"}]}]},
            {"name": "Planks"}, {"name": "Chain"}]})"),
                  nullptr);
        exit = Find("Exit")->GetComponent<EndingObjectGrabbable>();
        rt->Run(3);
    }
    // The player walks in the play area through the doorway and back; true when a win was sent.
    bool WalkThrough() {
        ActorNetworkedData::Get()->ActorLoaded(true);
        for (int i = 0; i < 30; ++i) {
            headset->state.head.position.z += 0.1f;
            rt->Step();
        }
        for (int i = 0; i < 30; ++i) {
            headset->state.head.position.z -= 0.1f;
            rt->Step();
        }
        return !ActorNetworkedData::Get()->IsActorLoaded();  // sending the end marks the cabin unloaded
    }

    EndingObjectGrabbable* exit = nullptr;
};

TEST_F(Exit, ShutUntilOpenedThenEveryWalkInWinsAndTheBlockersStayGone) {
    EXPECT_FALSE(exit->IsExitActive());
    EXPECT_FALSE(WalkThrough());
    EXPECT_NE(Find("Planks"), nullptr);

    KeyObjectManager::Get()->SpawnExit();
    EXPECT_TRUE(exit->IsExitActive());
    EXPECT_TRUE(Logged(LogLevel::Info, "Disabling Planks"));
    EXPECT_TRUE(Logged(LogLevel::Info, "Disabling Chain"));
    EXPECT_EQ(Find("Planks"), nullptr);
    EXPECT_TRUE(WalkThrough());
    EXPECT_TRUE(WalkThrough());  // re-entering sends the win again

    // Shutting the exit again does not put the blockers back.
    exit->SetExitActive(false);
    EXPECT_EQ(Find("Chain"), nullptr);
    EXPECT_FALSE(WalkThrough());
}

}  // namespace

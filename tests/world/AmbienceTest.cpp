// Grab reactions (animated groups mirrored on the Director's device, grab animations, the lamp),
// the fire's flicker and the object kept inside the play area.
#include <gtest/gtest.h>

#include <numeric>

#include "CabinPieces.h"
#include "platform/render/Animator.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "world/ambience/Ambiance_Fire.h"
#include "world/ambience/BoundsLockedObject.h"
#include "world/ambience/OnGrabLight.h"
#include "world/ambience/OnGrabTriggerGroup.h"

using namespace platform;
using cabin_world_test::CabinPieces;

namespace {

// A list of objects without the enclosing array, handed to Boot as it stands. The things to grab
// stand 5 m apart along x, and the cupboard's two parts are 0.6 m apart with boxes 0.2 m wide, so
// the hand can touch one of them at a time.
const char* kAmbience = R"(
  {"name": "Grabs", "components": [{"type": "OnGrabNetworkController"}]},
  {"name": "Cupboard", "position": [30, 0, 0], "components": [{"type": "Animator"},
     {"type": "OnGrabTriggerGroup", "Animator": {"ref": "Cupboard"}, "_GroupId": "Cupboard"}],
   "children": [
     {"name": "LeftDoor", "position": [-0.3, 1, -0.3], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.2, 0.2, 0.2]},
        {"type": "OnGrabSetTrigger", "_TriggerGroup": {"ref": "Cupboard"}, "_TriggerName": "Left"}]},
     {"name": "Drawer", "position": [0.3, 1, -0.3], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.2, 0.2, 0.2]},
        {"type": "OnGrabSetTrigger", "_TriggerGroup": {"ref": "Cupboard"}, "_TriggerName": "Drawer"}]}]},
  {"name": "Lamp", "position": [35, 0, 0], "components": [{"type": "Light", "intensity": 0.2}], "children": [
     {"name": "Switch", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.1, 0.1, 0.1]},
        {"type": "MeshRenderer"}, {"type": "OnGrabLight", "light": {"ref": "Lamp"}}]}]},
  {"name": "Crank", "position": [40, 1, 0], "components": [{"type": "Animator"},
     {"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "BoxCollider", "size": [0.1, 0.1, 0.1]},
     {"type": "OnGrabAnimate", "Animator": {"ref": "Crank"}, "Triggers": ["Turn", "Back"]}]},
  {"name": "Fire", "components": [{"type": "Light"}, {"type": "Ambiance_Fire"}]},
  {"name": "Origin", "components": [{"type": "BoundaryEnforcer"}]},
  {"name": "Stool", "position": [3, 0.4, 0.5], "components": [{"type": "MeshRenderer", "localBounds": {"center": [0, 0, 0], "extents": [0.25, 0.4, 0.25]}},
     {"type": "BoundsLockedObject", "m_playerOrigin": {"ref": "Origin"}, "m_enforcer": {"ref": "Origin"}}]})";

// Two devices share this scene: actor, whose hand does the touching, and director, which should
// mirror the cupboard's animations.
class Ambience : public CabinPieces {
protected:
    void SetUp() override { Boot(kAmbience); }
    // Reads the animator's recorded changes in order and keeps the trigger calls, so a test can
    // compare the full sequence and notice an extra or missing one.
    std::vector<std::string> Set(net_test::Device& d, const std::string& path) {
        std::vector<std::string> names;
        for (auto& change : Get<Animator>(d, path)->history())
            if (change.kind == Animator::Change::Kind::SetTrigger) names.push_back(change.name);
        return names;
    }
    // The hand moves before the grip is pressed, so the press happens with the hand already on the
    // object.
    void Touch(const Vec3& at, uint32_t grips = RHandTrigger) {
        MoveHand(at);
        Press(grips);
    }
};

// World positions: the cupboard's x of 30 plus the local -0.3 of the left door and 0.3 of the
// drawer. Moving the cupboard in the JSON means changing these too.
const Vec3 kLeftDoor{29.7f, 1, -0.3f};
const Vec3 kDrawer{30.3f, 1, -0.3f};

}  // namespace

TEST_F(Ambience, ATouchedCupboardPartAnimatesOnBothDevicesOnceAndIsNotSentBack) {
    Touch(kDrawer, LHandTrigger | RHandTrigger);  // both grips at once: one request
    Step(2);
    EXPECT_EQ(Set(*actor, "Cupboard"), (std::vector<std::string>{"DrawerOpen"}));
    EXPECT_TRUE(Logged(*actor, LogLevel::Info, "Animator.SetTrigger( DrawerOpen );"));
    // The message carries the bare part name and the group id, without the Open suffix; the
    // Director's device still ends up with DrawerOpen.
    EXPECT_TRUE(Logged(*actor, LogLevel::Info, "Networked Data: Sending Anim state Drawer to Cupboard"));
    EXPECT_EQ(Set(*director, "Cupboard"), (std::vector<std::string>{"DrawerOpen"}));
    EXPECT_TRUE(Logged(*director, LogLevel::Info, "GrabNetworkController: Got play Drawer on Cupboard"));
    // The receiving side must not send again, or the two devices would pass the same request back
    // and forth.
    EXPECT_FALSE(Logged(*director, LogLevel::Info, "Networked Data: Sending Anim state"));
    EXPECT_FALSE(Logged(*actor, LogLevel::Info, "GrabNetworkController: Got play"));

    // The hand has to leave and come back; and within the two-second cooldown nothing plays.
    Press(RHandTrigger);
    ParkHand();
    Touch(kDrawer);
    // Still one trigger after both tries, the first blocked by the hand not having left, the
    // second by the cooldown.
    EXPECT_EQ(Set(*actor, "Cupboard").size(), 1u);

    ParkHand();
    // At 90 steps a second this is the full two seconds, and the steps taken around it push the
    // next touch past the cooldown.
    Step(180);
    Touch(kLeftDoor);  // another part: its open plays, the drawer gets no close
    ParkHand();
    Step(180);
    // The same part as last time, so it closes; switching between parts starts with an open again.
    Touch(kLeftDoor);
    Step(2);
    const std::vector<std::string> played{"DrawerOpen", "LeftOpen", "LeftClose"};
    EXPECT_EQ(Set(*actor, "Cupboard"), played);
    EXPECT_EQ(Set(*director, "Cupboard"), played);
}

TEST_F(Ambience, TheLampSwitchGlowsUnderTheHandAndTogglesTheLight) {
    auto* light = Get<Light>(*actor, "Lamp");
    auto* glow = Get<MeshRenderer>(*actor, "Lamp/Switch");
    MoveHand({35, 1, 0});
    // The colour changes on touch alone, before a grip is pressed.
    EXPECT_EQ(glow->material.color, (Color{1, 0.92f, 0.016f, 1}));
    Press(RHandTrigger);
    // The switch goes between full brightness and the 0.2 the light was loaded with, so the second
    // press must bring back that value, not 0.
    EXPECT_FLOAT_EQ(light->intensity, 1);
    Press(RHandTrigger);
    EXPECT_FLOAT_EQ(light->intensity, 0.2f);
    ParkHand();
    EXPECT_EQ(glow->material.color, (Color{1, 1, 1, 1}));
    Press(RHandTrigger);  // no hand on the switch
    EXPECT_FLOAT_EQ(light->intensity, 0.2f);
}

TEST_F(Ambience, AGrabAnimationPlaysItsTriggersInTurnAtMostOncePerCooldownAndStaysPut) {
    const Vec3 crank{40, 1, 0};
    MoveHand(crank);
    // Pressed and released by hand here, not through Touch, because the grip has to stay down
    // while the hand moves away.
    headset->Press(RHandTrigger);
    Step(2);
    MoveHand({40.5f, 1.3f, 0});  // pulling while holding it
    {
        // Two devices exist, so the lookup needs the actor's to be current; the braces end that
        // before the hand moves on.
        auto s = actor->Enter();
        EXPECT_EQ(GameObject::Find("Crank")->transform().position(), crank);
    }
    headset->Release(RHandTrigger);
    Step(2);
    Touch(crank);  // again within three seconds
    // The blocked try must not use up a turn: the next trigger played is Back, and after it the
    // list of two wraps round to Turn.
    EXPECT_EQ(Set(*actor, "Crank"), (std::vector<std::string>{"Turn"}));
    // 280 steps are about 3.1 s, just over the three-second cooldown. The hand stays on the crank,
    // so unlike the cupboard it need not leave before the next grab.
    Step(280);
    Touch(crank);
    Step(280);
    Touch(crank);
    EXPECT_EQ(Set(*actor, "Crank"), (std::vector<std::string>{"Turn", "Back", "Turn"}));
}

TEST_F(Ambience, TheFireFlickersAtTheMeanOfItsLatestRandomValues) {
    Step(60);
    auto* fire = Get<Ambiance_Fire>(*actor, "Fire");
    const auto& values = fire->smoothing;
    // After this many steps the first 19 entries must still be zero, so the sum can leave them
    // out.
    EXPECT_TRUE(std::all_of(values.begin(), values.begin() + 19, [](float v) { return v == 0; }));
    const float sum = std::accumulate(values.begin() + 19, values.end(), 0.0f);
    // Keeps the next check from passing on an unlit fire, where 0 would equal 0.
    EXPECT_GT(sum, 0);
    // The divisor is a fixed 40, so the step count above and the offset of 19 belong together with
    // it.
    EXPECT_NEAR(Get<Light>(*actor, "Fire")->intensity, sum / 40, 1e-6);
}

TEST_F(Ambience, AnObjectIsKeptInsideTheConfiguredPlayArea) {
    // Looks the stool up afresh on each call, with the actor's device current just for the length
    // of the lookup.
    auto position = [&] {
        auto s = actor->Enter();
        return GameObject::Find("Stool")->transform().position();
    };
    EXPECT_EQ(position(), (Vec3{3, 0.4f, 0.5f}));  // no boundary configured: where it was put
    {
        auto s = actor->Enter();
        auto& vr = actor->rt->Service<VrService>();
        // A square from -1 to 1 in x and z. The stool reaches 0.25 to each side, so its centre may
        // go as far as 0.75.
        vr.SetBoundary(true, {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
        // Setting the boundary is followed by a recentre and then a step, and the position is read
        // after both.
        vr.RecenterPose();  // tracking changed
    }
    Step(1);
    // x comes in from 3 to 1 - 0.25 = 0.75; z = 0.5 is within the limit and stays, and so does the
    // height.
    EXPECT_EQ(position(), (Vec3{0.75f, 0.4f, 0.5f}));  // the edge moved in by half its width
}

// Effect nodes change the platform state they name: lights, fog, particles, rigid bodies,
// materials, active flags, the torch, animator parameters, controller vibration, and objects
// that chase the player. Each runs as Start -> node -> End, so the report to the other device
// shows when (and whether) the node went on.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/vr/VrService.h"
#include "triggers/TriggerDevices.h"
#include "world/items/TorchController.h"

using namespace triggers_test;
using platform::LogLevel;
using platform::Vec3;

namespace {

// Start -> n -> End, with the node's type and fields given as JSON members.
std::string Chain(const std::string& node) {
    // The argument is pasted in after the id, so it has to be a list of JSON members without the
    // surrounding braces, and it has to include the type.
    return R"({"nodes": [{"id": "start", "type": "StartNode"}, {"id": "n", )" + node + R"(}, {"id": "end", "type": "EndNode"}],
      "connections": [{"from": "start.Exit", "to": "n.Enter"}, {"from": "n.Exit", "to": "end.Enter"}]})";
}

// The starting values matter to the tests: the books are kinematic and without gravity, so they
// stay put until released, and the chimney emits at a rate of 10. Bare has a trigger object and
// nothing else, for the missing component cases. The vase names its parent shelf as root, and the
// radio is reached through its audio module, not through a trigger object id.
const char* kRoom = R"([
  {"name": "Lamp", "components": [{"type": "Light", "intensity": 1, "color": [1, 1, 1, 1]},
                                  {"type": "TriggerObject", "_Id": "lamp"}]},
  {"name": "Chimney", "components": [{"type": "ParticleSystem", "rateOverTime": 10}, {"type": "TriggerObject", "_Id": "smoke"}]},
  {"name": "Books", "position": [0, 1, 0],
   "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "BoxCollider"},
                  {"type": "TriggerObject", "_Id": "books"}]},
  {"name": "Mirror", "components": [{"type": "MeshRenderer", "material": {"name": "Glass"}}, {"type": "TriggerObject", "_Id": "mirror"}]},
  {"name": "Doll", "components": [{"type": "Animator"}, {"type": "TriggerObject", "_Id": "doll"}]},
  {"name": "Radio", "components": [{"type": "AudioSource"},
                                   {"type": "TelvoAudioModule", "AudioData": {"asset": "Data/Audio/Static"}}]},
  {"name": "Bare", "components": [{"type": "TriggerObject", "_Id": "bare"}]},
  {"name": "Shelf", "children": [{"name": "Vase", "components": [{"type": "TriggerObject", "_Id": "vase", "_Root": {"ref": "Shelf"}}]}]},
  {"name": "Torch", "components": [{"type": "TorchController", "_TorchLight": {"ref": "Torch/Beam"}}],
   "children": [{"name": "Beam", "components": [{"type": "Light"}]}]}
])";

std::string Received(const std::string& name) { return "NETWORK: Receiving trigger: " + name; }

}  // namespace

class EffectNodes : public TriggerDevices {
protected:
    // Looks in the director's log, because the report goes to the other device. It therefore turns
    // true no sooner than the frame that delivers the message, even when the chain ended inside
    // Play.
    bool Finished(const std::string& id) { return director.Logged(LogLevel::Info, Received(id + " name")); }
    // Dereferences the lookup directly, so it can be used only after Start() and with kRoom as the
    // scene.
    platform::Light& Lamp() { return *actor.Get<platform::Light>("Lamp"); }
};

TEST_F(EffectNodes, ALightTransitionIsHalfWayAtItsMidpointAndEndsSwitchedOnAtItsLastFrameValue) {
    Objects(kRoom);
    // Red is 1 at both ends and green goes from 1 to 0, so the colour check can tell a blend from
    // a plain overwrite.
    Trigger("Dim", Chain(R"("type": "LightNode", "SceneObjectId": "lamp", "Intensity": 0, "Color": [1, 0, 0, 1],
                           "UseTransition": true, "Time": 2)"));
    Start();
    // The ninth update is given t = 1 s, half of the 2 s. Intensity and green are then halfway
    // from 1 to 0, at 0.5.
    Play(actor, "Dim");
    // The update of frame k is given the time before it, (k - 1) / 8 s.
    Step(9);
    EXPECT_FLOAT_EQ(Lamp().intensity, 0.5f);
    EXPECT_FLOAT_EQ(Lamp().color.g, 0.5f);
    EXPECT_FLOAT_EQ(Lamp().color.r, 1.0f);
    EXPECT_FALSE(Finished("Dim"));
    // The 17th update is given t = 2 s and completes the timer, since the sum is then 2.125 s. The
    // 18th frame leaves room for the report.
    Step(9);
    EXPECT_TRUE(Finished("Dim"));
    EXPECT_TRUE(Lamp().enabled());
    EXPECT_FLOAT_EQ(Lamp().intensity, 0.0f);  // the update of t = 2 s, the last before the sum passed 2
    // The Director's copy of the lamp dimmed on its own device only when sent there; here only
    // the actor played it.
    EXPECT_FLOAT_EQ(director.Get<platform::Light>("Lamp")->intensity, 1.0f);
}

TEST_F(EffectNodes, AFlickerTogglesWithinItsIntervalRangeAndLeavesTheLightOn) {
    Objects(kRoom);
    // The record also carries an intensity of 0.2, which a flicker without a transition must not
    // apply; the check after the loop relies on that.
    Trigger("Flicker", Chain(R"("type": "LightNode", "SceneObjectId": "lamp", "Intensity": 0.2,
                               "UseFlicker": true, "FlickerRate": [0.25, 0.5], "FlickerTime": 3)"));
    // A flicker at this rate could toggle on each 1/8 s frame, so a light that stays on for the
    // whole run shows that the flicker is not running.
    Trigger("Both", Chain(R"("type": "LightNode", "SceneObjectId": "lamp", "Intensity": 0, "UseTransition": true,
                            "Time": 1, "UseFlicker": true, "FlickerRate": [0.125, 0.125], "FlickerTime": 1)"));
    Start();
    Play(actor, "Flicker");
    std::vector<int> toggles;  // frames on which the light changed
    bool was = Lamp().enabled();
    // The 3 s flicker completes on its 25th update, so 30 frames leave some slack, and the loop
    // stops early once the report arrives.
    for (int frame = 1; frame <= 30 && !Finished("Flicker"); ++frame) {
        Step();
        if (Lamp().enabled() != was) toggles.push_back(frame);
        was = Lamp().enabled();
    }
    ASSERT_TRUE(Finished("Flicker"));
    // Intervals of at most half a second over 3 s give at least this many changes. It also keeps
    // the gap loop below from passing with nothing to compare.
    ASSERT_GE(toggles.size(), 5u);
    // Starts at 1 because a gap needs a previous change. The bounds of 0.25 s and 0.5 s amount to
    // 2 to 4 frames. The final switch back on comes when the flicker time runs out, whatever the
    // interval, so it may fall short of the minimum.
    for (size_t i = 1; i + 1 < toggles.size(); ++i) {  // the last change is the switch back on
        const float gap = (toggles[i] - toggles[i - 1]) * kFrame;
        EXPECT_GE(gap, 0.25f);
        EXPECT_LE(gap, 0.5f);
    }
    EXPECT_TRUE(Lamp().enabled());
    EXPECT_FLOAT_EQ(Lamp().intensity, 1.0f) << "a flicker leaves intensity alone";

    // Transition wins over flicker: the light dims and never goes out.
    Play(actor, "Both");
    // Ten frames cover the nine updates of the 1 s transition and the delivery of the report.
    for (int frame = 0; frame < 10; ++frame) {
        Step();
        EXPECT_TRUE(Lamp().enabled());
    }
    EXPECT_TRUE(Finished("Both"));
    EXPECT_LT(Lamp().intensity, 0.2f);
}

TEST_F(EffectNodes, FogSwitchesOffAtOnceSetsAtOnceOrRollsIn) {
    // The 4 s transition must have no effect when fog is being switched off; its end report is
    // expected after a single frame.
    Trigger("Clear", Chain(R"("type": "FogNode", "UseFog": false, "UseTransition": true, "Time": 4)"));
    Trigger("Set", Chain(R"("type": "FogNode", "UseFog": true, "Color": [0.2, 0.2, 0.2, 1], "Start": 1, "End": 9)"));
    Trigger("Roll", Chain(R"("type": "FogNode", "UseFog": true, "Color": [0, 0, 0, 1], "Start": 3, "End": 5,
                            "UseTransition": true, "Time": 1)"));
    Start();
    // The explicit reference return type is needed: without it the lambda would return a copy, and
    // switching the fog on below would change a temporary.
    auto fog = [&]() -> platform::FogSettings& { return actor.rt->Service<platform::RenderWorld>().fog; };
    // Switched on first so that the Clear trigger has something to change.
    fog().enabled = true;
    Play(actor, "Clear");
    EXPECT_FALSE(fog().enabled);
    Play(actor, "Set");
    EXPECT_TRUE(fog().enabled);
    EXPECT_FLOAT_EQ(fog().startDistance, 1);
    EXPECT_FLOAT_EQ(fog().endDistance, 9);
    EXPECT_FLOAT_EQ(fog().color.r, 0.2f);
    Step(1);
    EXPECT_TRUE(Finished("Clear"));
    EXPECT_TRUE(Finished("Set"));

    Play(actor, "Roll");
    // The roll starts from the values Set left behind. Halfway, the start distance has gone from 1
    // to 2 on its way to 3, the end from 9 to 7 on its way to 5, and red from 0.2 to 0.1.
    Step(5);  // the update of t = 0.5 s
    EXPECT_FLOAT_EQ(fog().startDistance, 2);
    EXPECT_FLOAT_EQ(fog().endDistance, 7);
    EXPECT_FLOAT_EQ(fog().color.r, 0.1f);
    EXPECT_FALSE(Finished("Roll"));
    // The ninth update is given t = 1 s, lands on the target values and completes the roll; the
    // tenth frame leaves room for the report.
    Step(5);
    EXPECT_TRUE(Finished("Roll"));
    EXPECT_FLOAT_EQ(fog().endDistance, 5);
}

TEST_F(EffectNodes, InstantNodesChangeTheirTargetAndGoOnAtOnce) {
    Objects(kRoom);
    // With UseDefault off, the record's rate of 40 replaces the 10 set in the scene.
    Trigger("Smoke", Chain(R"("type": "ParticleNode", "SceneObjectId": "smoke", "UseDefault": false, "RateOverTime": 40)"));
    // Carries a rate of its own, which must be ignored on a stop; the check below expects the 40
    // left by Smoke.
    Trigger("NoSmoke", Chain(R"("type": "ParticleNode", "SceneObjectId": "smoke", "TriggerType": "Stop", "RateOverTime": 2)"));
    Trigger("Release", Chain(R"("type": "PhysicsNode", "_ObjectId": "books", "_EnablePhysics": true)"));
    Trigger("Crack", Chain(R"("type": "MaterialSwapNode", "SceneObjectId": "mirror",
                             "Material": {"name": "CrackedGlass", "color": [0.5, 0.5, 0.5, 1]})"));
    // Names the vase, but the switch applies to the root its trigger object refers to, which is
    // the shelf.
    Trigger("Hide", Chain(R"("type": "ToggleObjectNode", "SceneObjId": "vase", "ObjEnabled": false)"));
    Trigger("TorchOff", Chain(R"("type": "TorchNode", "TorchEnabled": false)"));
    Trigger("TorchOn", Chain(R"("type": "TorchNode", "TorchEnabled": true)"));
    Trigger("Turn", Chain(R"("type": "TriggerAnimationNode", "SceneObjId": "doll", "ParameterId": "HeadTurn")"));
    Trigger("Static", Chain(R"("type": "AudioNode", "AudioId": "Static")"));
    Trigger("Quiet", Chain(R"("type": "AudioNode", "AudioId": "Static", "TriggerType": "Stop")"));
    Start();

    // No frame is stepped between here and the end of the block, so the state checks hold only if
    // each node acts within its Play call.
    Play(actor, "Static");
    auto& radio = *actor.Get<platform::AudioSource>("Radio");
    EXPECT_TRUE(radio.isPlaying());
    Play(actor, "Quiet");
    EXPECT_FALSE(radio.isPlaying());

    Play(actor, "Smoke");
    auto& smoke = *actor.Get<platform::ParticleSystem>("Chimney");
    EXPECT_TRUE(smoke.isPlaying());
    EXPECT_FLOAT_EQ(smoke.rateOverTime, 40);
    Play(actor, "NoSmoke");
    EXPECT_FALSE(smoke.isPlaying());
    EXPECT_FLOAT_EQ(smoke.rateOverTime, 40) << "stopping leaves the rate alone";

    Play(actor, "Release");
    EXPECT_FALSE(actor.Get<platform::Rigidbody>("Books")->isKinematic());
    Play(actor, "Crack");
    EXPECT_EQ(actor.Get<platform::Renderer>("Mirror")->material.name, "CrackedGlass");
    Play(actor, "Hide");
    EXPECT_FALSE(actor.Find("Shelf")->activeSelf()) << "the root is switched off";
    // Played before TorchOff so that switching off is a real change and not the state the torch
    // started in.
    Play(actor, "TorchOn");
    auto* torch = actor.Get<TelvoStudios::ItemSystem::TorchController>("Torch");
    EXPECT_TRUE(torch->IsOn());
    Play(actor, "TorchOff");
    EXPECT_FALSE(torch->IsOn());
    Play(actor, "Turn");
    EXPECT_TRUE(actor.Get<platform::Animator>("Doll")->GetTrigger("HeadTurn"));

    // One frame is enough for all ten reports, because none of these nodes holds its chain up.
    Step(1);
    for (const char* id : {"Static", "Quiet", "Smoke", "NoSmoke", "Release", "Crack", "Hide", "TorchOff", "TorchOn", "Turn"})
        EXPECT_TRUE(Finished(id)) << id;
}

TEST_F(EffectNodes, MissingObjectsAndComponentsAreReportedAndTheChainGoesOn) {
    Objects(kRoom);
    // Each case pairs a node that cannot do its work with the level and text it has to log. An
    // unknown id or a missing component is an error in most cases, but a missing rigid body is
    // just a warning.
    struct Case {
        const char* id;
        const char* node;
        LogLevel level;
        const char* report;
    } cases[] = {
        {"L1", R"("type": "LightNode", "SceneObjectId": "nope")", LogLevel::Error, "Cannot find light object called nope"},
        {"L2", R"("type": "LightNode", "SceneObjectId": "bare", "UseFlicker": true, "FlickerTime": 9)", LogLevel::Error,
         "No light component found on object: bare"},
        {"P1", R"("type": "ParticleNode", "SceneObjectId": "nope")", LogLevel::Error, "Cannot find particle object called nope"},
        {"P2", R"("type": "ParticleNode", "SceneObjectId": "bare")", LogLevel::Error,
         "No particle system component found on object: bare"},
        {"M1", R"("type": "MaterialSwapNode", "SceneObjectId": "nope")", LogLevel::Error, "Cannot find material object called nope"},
        {"M2", R"("type": "MaterialSwapNode", "SceneObjectId": "bare")", LogLevel::Error, "No renderer component found on object: bare"},
        {"R1", R"("type": "PhysicsNode", "_ObjectId": "bare")", LogLevel::Warning, "No Rigidbody found on object bare"},
        {"F1", R"("type": "AddForceNode", "_ObjectId": "bare")", LogLevel::Warning, "No Rigidbody found on object bare"},
        {"A1", R"("type": "AudioNode", "AudioId": "nope")", LogLevel::Error, "No such audio module with id nope"},
    };
    for (const auto& c : cases) Trigger(c.id, Chain(c.node));
    Start();
    for (const auto& c : cases) {
        // R1 and F1 expect the same text, so without clearing the log the second could pass on the
        // first one's message.
        actor.log().Clear();
        Play(actor, c.id);
        EXPECT_TRUE(actor.Logged(c.level, c.report)) << c.id;
    }
    // L2 asks for a 9 s flicker, yet its report is expected after one frame as well: with no light
    // to act on, the node skips the wait.
    Step(1);
    for (const auto& c : cases) EXPECT_TRUE(Finished(c.id)) << c.id;
}

TEST_F(EffectNodes, AForceReleasesTheBodyAndKicksItAFrameLaterIgnoringItsMass) {
    Objects(kRoom);
    Trigger("Throw", Chain(R"("type": "AddForceNode", "_ObjectId": "books", "force": [0, 0, 3], "torque": [0, 2, 0])"));
    Start();
    auto& books = *actor.Get<platform::Rigidbody>("Books");
    {
        auto s = actor.Enter();
        // A heavy body makes the point: an ordinary impulse of 3 on a mass of 40 would give a
        // speed of 0.075, while the test expects the full 3.
        books.SetMass(40);
    }
    Play(actor, "Throw");
    // The body is released inside Play and the push follows later, so for a moment it is free but
    // still at rest.
    EXPECT_FALSE(books.isKinematic());
    EXPECT_NEAR(books.velocity().z, 0, 1e-5) << "the kick waits a frame";
    Step(1);
    EXPECT_TRUE(Finished("Throw")) << "the node went on before the kick";
    // The second frame is when the push has to show. The wide tolerance leaves room for what the
    // physics step does to the speed within that frame.
    Step(1);
    EXPECT_NEAR(books.velocity().z, 3, 0.05);
    EXPECT_NEAR(books.angularVelocity().y, 2, 0.05);
}

TEST_F(EffectNodes, HapticsVibrateTheChosenHandsForTheirDurationOnTheVrDeviceOnly) {
    Trigger("BuzzLeft", Chain(R"("type": "HapticNode", "_Strength": 0.8, "_Frequency": 0.5, "_Duration": 0.5, "_Hand": "Left")"));
    Trigger("Buzz", Chain(R"("type": "HapticNode", "_Strength": 1, "_Frequency": 0.7, "_Duration": 0.5, "_Hand": "Nearest")"));
    Start();
    // The vibration service is looked up for whichever device is entered, so the scope decides
    // whose controllers are read.
    auto vibration = [](TriggerDevice& d, platform::VrController c) {
        auto s = d.Enter();
        return platform::Vr::Service().vibration(c);
    };
    using platform::VrController;
    Play(actor, "BuzzLeft");
    Step(1);
    EXPECT_FLOAT_EQ(vibration(actor, VrController::LTouch).amplitude, 0.8f);
    EXPECT_FLOAT_EQ(vibration(actor, VrController::RTouch).amplitude, 0.0f);
    // Half a second is four frames; after six in all, the left controller has to be quiet again.
    Step(5);
    EXPECT_FLOAT_EQ(vibration(actor, VrController::LTouch).amplitude, 0.0f);

    Play(actor, "Buzz");
    // Started on both devices by hand, so the still controllers on the director show that the node
    // itself holds back there, not that the trigger failed to arrive.
    Play(director, "Buzz");
    Step(2);
    // The Nearest setting drives both controllers, so amplitude is read from one hand and
    // frequency from the other.
    EXPECT_FLOAT_EQ(vibration(actor, VrController::LTouch).amplitude, 1.0f);
    EXPECT_FLOAT_EQ(vibration(actor, VrController::RTouch).frequency, 0.7f);
    EXPECT_FLOAT_EQ(vibration(director, VrController::LTouch).amplitude, 0.0f);
    EXPECT_FLOAT_EQ(vibration(director, VrController::RTouch).amplitude, 0.0f);
    // Again six frames in all, past the half second, so the vibration has to have stopped by
    // itself.
    Step(4);
    EXPECT_FLOAT_EQ(vibration(actor, VrController::RTouch).amplitude, 0.0f);
    // The branch ends with the haptic node on both devices.
    EXPECT_FALSE(director.Logged(LogLevel::Info, Received("Buzz name")));
    EXPECT_FALSE(actor.Logged(LogLevel::Info, Received("Buzz name")));
}

TEST_F(EffectNodes, AChaserMovesAtLeastOnceAndEndsTheGameOnBothDevicesWhenItReachesThePlayer) {
    Objects(R"([
      {"name": "Rocker", "position": [0.3, 0, 0], "components": [{"type": "TriggerObject", "_Id": "rocker"}]},
      {"name": "Hound", "position": [0, 0, 10], "components": [{"type": "TriggerObject", "_Id": "hound"}]}])");
    // At a speed of 0.8 a frame of 1/8 s covers 0.1 units, small enough to see a single step from
    // 0.3 to 0.2.
    Trigger("Nudge", Chain(R"("type": "FollowNode", "ObjectId": "rocker", "_FollowPlayer": true, "_MoveSpeed": 0.8)"));
    Trigger("Chase", Chain(R"("type": "FollowNode", "ObjectId": "hound", "_FollowPlayer": true, "_KillPlayerOnHit": true,
                             "_MoveSpeed": 4, "_OverrideHeight": true, "_FaceTarget": true)"));
    Start();
    auto placePlayer = [&](Vec3 p) {
        // The chaser aims at the position in the networked data, so setting it here stands in for
        // a player rig.
        auto s = actor.Enter();
        ActorNetworkedData::Get()->ActorPosition = p;
    };
    // Within reach from the start, the rocker still takes its one step of 0.1 first.
    placePlayer(Vec3(0, 0, 0));
    Play(actor, "Nudge");
    platform::Transform& rocker = actor.Find("Rocker")->transform();
    // The first move happens inside Play, before a frame has been stepped.
    EXPECT_NEAR(rocker.position().x, 0.2f, 1e-4);
    EXPECT_FALSE(director.Logged(LogLevel::Info, Received("Nudge name")));
    Step(1);
    EXPECT_TRUE(director.Logged(LogLevel::Info, Received("Nudge name")));

    // Raised to 1.7 so that the height check below means something: a chaser that followed all
    // three axes would start to climb.
    placePlayer(Vec3(0, 1.7f, 0));
    Play(actor, "Chase");
    platform::Transform& hound = actor.Find("Hound")->transform();
    // One move of 4 / 8 = 0.5 units from z = 10. The player is then on its -Z side, hence the yaw
    // of 180 degrees.
    EXPECT_NEAR(hound.position().z, 9.5f, 1e-4);
    EXPECT_FLOAT_EQ(hound.position().y, 0) << "the height is kept";
    EXPECT_NEAR(hound.eulerAngles().y, 180, 1e-2) << "it faces the player";
    // Eighteen more moves of 0.5 bring it from 9.5 to 0.5, and the report is in the director's log
    // one frame later. The limit of 40 just keeps a chaser that gets stuck from running on.
    const int frames = StepUntil([&] { return director.Logged(LogLevel::Info, Received("Chase name")); }, 40);
    EXPECT_EQ(frames, 19) << "0.5 units a frame from 9.5 to within reach";
    // The ending has to travel between the devices too, so both get two more frames before their
    // result and game state are compared.
    Step(2);
    for (TriggerDevice* d : {&actor, &director}) {
        auto s = d->Enter();
        EXPECT_EQ(ActorNetworkedData::Get()->EndState(), ActorNetworkedData::GameEndState::ActorLost) << d->rt->name();
        EXPECT_EQ(StateMachine::Get()->CurrentState(), GameState::EndGame) << d->rt->name();
    }
}

TEST_F(EffectNodes, AChaserThatArrivesAfterTheScenarioEndedLeavesTheResultAlone) {
    Objects(R"([{"name": "Hound", "position": [0, 0, 2], "components": [{"type": "TriggerObject", "_Id": "hound"}]}])");
    Trigger("Chase", Chain(R"("type": "FollowNode", "ObjectId": "hound", "_FollowPlayer": true, "_KillPlayerOnHit": true,
                             "_MoveSpeed": 4)"));
    Start();
    Play(actor, "Chase");
    {
        auto s = actor.Enter();
        // Sent while the chaser is still on its way, so the win is on record before the hound can
        // claim a loss.
        ActorNetworkedData::Get()->SendEndingOverNetwork(ActorNetworkedData::GameEndState::ActorWon);  // at the exit
    }
    // The chaser has to arrive for the checks below to prove anything; if it stayed away, the win
    // would stand for the wrong reason.
    ASSERT_GT(StepUntil([&] { return director.Logged(LogLevel::Info, Received("Chase name")); }, 20), 0);
    Step(2);
    for (TriggerDevice* d : {&actor, &director}) {
        auto s = d->Enter();
        EXPECT_EQ(ActorNetworkedData::Get()->EndState(), ActorNetworkedData::GameEndState::ActorWon) << d->rt->name();
    }
}

TEST_F(EffectNodes, AFollowerOfAnObjectGoesOnWhenItArrivesAndStopsWithItsObject) {
    Objects(R"([
      {"name": "Chair", "components": [{"type": "TriggerObject", "_Id": "chair"}]},
      {"name": "Table", "position": [2, 0, 0], "components": [{"type": "TriggerObject", "_Id": "table"}]},
      {"name": "Stool", "components": [{"type": "TriggerObject", "_Id": "stool"}]}])");
    // Moves 0.5 units a frame towards x = 2, so the chair is at 0.5 after Play, then at 1.0 and
    // 1.5. It stops there, within reach of the table and not on top of it, and the third frame
    // leaves room for the report.
    Trigger("Slide", Chain(R"("type": "FollowNode", "ObjectId": "chair", "_NonPlayerTargetId": "table", "_MoveSpeed": 4)"));
    // An unknown target leaves nothing to move towards: the node warns and its chain stops there,
    // unlike the effect nodes that report a missing object and go on.
    Trigger("Lost", Chain(R"("type": "FollowNode", "ObjectId": "chair", "_NonPlayerTargetId": "nope", "_MoveSpeed": 4)"));
    Trigger("Gone", Chain(R"("type": "FollowNode", "ObjectId": "stool", "_NonPlayerTargetId": "table", "_MoveSpeed": 1)"));
    Start();
    Play(actor, "Slide");
    Step(3);
    EXPECT_NEAR(actor.Find("Chair")->transform().position().x, 1.5f, 1e-4);
    EXPECT_TRUE(director.Logged(LogLevel::Info, Received("Slide name")));

    Play(actor, "Lost");
    EXPECT_TRUE(actor.Logged(LogLevel::Warning, "Object with TargetId not found!"));
    Play(actor, "Gone");
    {
        auto s = actor.Enter();
        // The stool is switched off right after its first move, while it is still well short of
        // the table.
        actor.Find("Stool")->SetActive(false);
    }
    // At 1 unit a second the stool would cover the 2 units in 16 frames, so 40 are ample to show
    // that it was stopped and is not merely slow.
    Step(40);
    EXPECT_FALSE(director.Logged(LogLevel::Info, Received("Lost name")));
    EXPECT_FALSE(director.Logged(LogLevel::Info, Received("Gone name")));
}

// Behaviour graphs as the trigger controller plays them: start and end, parallel chains, the
// active list and shutting down, timers, visibility waits, reset, and the object table.
#include <gtest/gtest.h>

#include "data/TelvoDataHandler.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/vr/VrService.h"
#include "triggers/TriggerDevices.h"
#include "triggers/TriggerData.h"
#include "triggers/TriggerNodeBase.h"

using namespace triggers_test;
using platform::LogLevel;
using platform::Vec3;

namespace {

// The timer names no wait, so these graphs run on the node's default, which the first test below
// takes as 2 seconds.
const char* kTimerToEnd = R"({"nodes": [
    {"id": "start", "type": "StartNode"}, {"id": "wait", "type": "TimerNode"}, {"id": "end", "type": "EndNode"}],
  "connections": [{"from": "start.Exit", "to": "wait.Enter"}, {"from": "wait.Exit", "to": "end.Enter"}]})";

// An end report carries the record's name, "Creak name" for the id "Creak". A trigger fired by the
// Director logs the same line with the bare id, so the two can be told apart.
std::string Received(const std::string& name) { return "NETWORK: Receiving trigger: " + name; }

}  // namespace

using BehaviourGraphs = TriggerDevices;

TEST_F(BehaviourGraphs, ATimerChainReportsTheTriggerByNameToTheOtherDeviceWhenItsTimeIsUp) {
    Trigger("Creak", kTimerToEnd);
    Start();
    Play(actor, "Creak");
    EXPECT_EQ(actor.controller->ActiveTriggers(), std::vector<std::string>{"Creak"});
    {
        auto s = actor.Enter();
        auto record = TelvoDataHandler::GetDataById<TriggerData>(TelvoDataHandler::DataType::Trigger, "Creak");
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Graph()->Id(), "Creak");
        // Play has already passed through the start node and stopped at the timer, without a frame
        // being stepped. Current is held as another base type, hence the cast to reach the node's
        // id.
        EXPECT_EQ(dynamic_cast<platform::graph::Node*>(record->Graph()->Current)->id(), "wait");
    }
    // 2 s of 1/8 s frames: the timer's sum first exceeds 2 on its 17th update.
    Step(16);
    EXPECT_FALSE(director.Logged(LogLevel::Info, Received("Creak name")));
    // After 16 frames the sum is exactly 2, which is not yet over the wait; the 17th makes it
    // 2.125. The other frame leaves room for the report to arrive.
    Step(2);
    EXPECT_EQ(director.CountLogged(LogLevel::Info, Received("Creak name")), 1u);
    EXPECT_FALSE(actor.Logged(LogLevel::Info, Received("Creak name"))) << "the report goes to the other players";
    EXPECT_EQ(actor.controller->ActiveTriggers().size(), 1u) << "a finished trigger stays active";
}

TEST_F(BehaviourGraphs, TwoChainsFromOneStartEachEndOnTheirOwn) {
    Trigger("Twin", R"({"nodes": [
        {"id": "start", "type": "StartNode"},
        {"id": "short", "type": "TimerNode", "_WaitTime": 0.5}, {"id": "long", "type": "TimerNode", "_WaitTime": 1.5},
        {"id": "end1", "type": "EndNode"}, {"id": "end2", "type": "EndNode"}],
      "connections": [{"from": "start.Exit", "to": "short.Enter"}, {"from": "start.Exit", "to": "long.Enter"},
                      {"from": "short.Exit", "to": "end1.Enter"}, {"from": "long.Exit", "to": "end2.Enter"}]})");
    Start();
    Play(actor, "Twin");
    {
        auto s = actor.Enter();
        // Both branches are entered within Play, so both timers are there before the first frame.
        EXPECT_EQ(actor.controller->TimerController()->TimerCount(), 2u);
    }
    // The 0.5 s timer passes its wait on its 5th update (0.625), while the 1.5 s timer needs 13
    // (1.625). So 6 frames show one report, and 16 in all show both.
    Step(6);
    EXPECT_EQ(director.CountLogged(LogLevel::Info, Received("Twin name")), 1u);
    Step(10);
    EXPECT_EQ(director.CountLogged(LogLevel::Info, Received("Twin name")), 2u);
}

TEST_F(BehaviourGraphs, AStartStraightToEndReportsOnTheFirstPlay) {
    Trigger("Blink", R"({"nodes": [{"id": "start", "type": "StartNode"}, {"id": "end", "type": "EndNode"}],
                         "connections": [{"from": "start.Exit", "to": "end.Enter"}]})");
    Start();
    Play(actor, "Blink");
    // Nothing in this graph waits, so the end is reached during Play itself; the frame only lets
    // the Director receive the report.
    Step(1);
    EXPECT_TRUE(director.Logged(LogLevel::Info, Received("Blink name")));
}

TEST_F(BehaviourGraphs, AnIdWithoutARecordIsRefusedAndStartsNothing) {
    Trigger("Creak", kTimerToEnd);
    Start();
    Play(actor, "Creak");
    Play(actor, "Nope");
    EXPECT_TRUE(actor.Logged(LogLevel::Error, "Can't start trigger graph becuase Nope does not exist in data."));
    // The refused id must not join the list, nor disturb the trigger that was already running.
    EXPECT_EQ(actor.controller->ActiveTriggers(), std::vector<std::string>{"Creak"});
}

TEST_F(BehaviourGraphs, StartAndShutDownNodesWarnWhenTheyCannotGoOn) {
    Trigger("Loose", R"({"nodes": [{"id": "start", "type": "StartNode"}, {"id": "off", "type": "ShutDownNode"}]})");
    Trigger("Bare", R"({"nodes": [{"id": "end", "type": "EndNode"}]})");
    Start();
    Play(actor, "Loose");
    // The start node is entered but has no connection to follow, which is what the warning is
    // about.
    EXPECT_TRUE(actor.Logged(LogLevel::Warning, "Node isn't connected"));
    actor.log().Clear();
    {
        auto s = actor.Enter();
        auto record = TelvoDataHandler::GetDataById<TriggerData>(TelvoDataHandler::DataType::Trigger, "Loose");
        // The cast is unchecked and holds only as long as ShutDownNode derives from StartNode.
        // Calling MoveNext directly is how the test reaches a node that no play has entered.
        static_cast<StartNode*>(record->Graph()->FindNode("off"))->MoveNext();  // never entered
    }
    EXPECT_TRUE(actor.Logged(LogLevel::Warning, "Node isn't active"));
    actor.log().Clear();
    Play(actor, "Bare");  // no start node: nothing entered, nothing said
    // Looks at every level, so even an info line would fail. The log was cleared just before for
    // that reason.
    EXPECT_TRUE(actor.log().Entries().empty());
}

TEST_F(BehaviourGraphs, ShuttingDownEntersEachStartedTriggersShutDownChainOncePerStart) {
    // The hold leads nowhere and lasts 100 seconds, so the end node can be reached only through
    // the shut-down node. Each report counted below therefore stands for one run of that chain.
    const char* graph = R"({"nodes": [
        {"id": "start", "type": "StartNode"}, {"id": "hold", "type": "TimerNode", "_WaitTime": 100},
        {"id": "off", "type": "ShutDownNode"}, {"id": "end", "type": "EndNode"}],
      "connections": [{"from": "start.Exit", "to": "hold.Enter"}, {"from": "off.Exit", "to": "end.Enter"}]})";
    Trigger("A", graph);
    Trigger("B", graph);
    Trigger("C", R"({"nodes": [{"id": "start", "type": "StartNode"}, {"id": "hold", "type": "TimerNode", "_WaitTime": 100}],
                     "connections": [{"from": "start.Exit", "to": "hold.Enter"}]})");
    Start();
    // A is started twice, so its chain has to run twice: two reports for A, one for B, and none
    // for C, which has no shut-down node.
    for (const char* id : {"A", "B", "A", "C"}) Play(actor, id);
    {
        auto s = actor.Enter();
        actor.controller->ShutDownTriggers();
    }
    EXPECT_TRUE(actor.controller->ActiveTriggers().empty());
    Step(1);
    EXPECT_EQ(director.CountLogged(LogLevel::Info, Received("A name")), 2u);
    EXPECT_EQ(director.CountLogged(LogLevel::Info, Received("B name")), 1u);
    EXPECT_EQ(director.CountLogged(LogLevel::Info, Received("C name")), 0u);
}

TEST_F(BehaviourGraphs, VisibilityWaitsContinueOnTheFrameCheckThatSeesTheChange) {
    // A camera looks down +Z at the portrait; the chair stands behind it.
    Objects(R"([
      {"name": "Eye", "components": [{"type": "Camera"}]},
      {"name": "Portrait", "position": [0, 0, 5],
       "components": [{"type": "MeshRenderer"}, {"type": "TriggerObject", "_Id": "portrait"}]},
      {"name": "Chair", "position": [0, 0, -5],
       "components": [{"type": "MeshRenderer"}, {"type": "TriggerObject", "_Id": "chair"}]},
      {"name": "Ghost", "components": [{"type": "TriggerObject", "_Id": "ghost"}]}])");
    // Builds the same start, wait, end graph for any object. With the flag true the wait ends once
    // the object is seen, with false once it is out of view.
    auto wait = [](const char* object, bool inView) {
        return std::string(R"({"nodes": [{"id": "start", "type": "StartNode"},
            {"id": "wait", "type": "WaitForOutOfView", "SceneObjId": ")") + object + R"(", "WaitForInView": )" +
               (inView ? "true" : "false") + R"(}, {"id": "end", "type": "EndNode"}],
          "connections": [{"from": "start.Exit", "to": "wait.Enter"}, {"from": "wait.Exit", "to": "end.Enter"}]})";
    };
    Trigger("SeenPortrait", wait("portrait", true));
    Trigger("UnseenChair", wait("chair", false));
    Trigger("SeenChair", wait("chair", true));
    Trigger("UnseenGhost", wait("ghost", false));
    Start();
    for (const char* id : {"SeenPortrait", "UnseenChair", "SeenChair", "UnseenGhost"}) Play(actor, id);
    // The portrait is already in view and the chair already out of it, so these two waits are met
    // without anything moving.
    Step(1);
    EXPECT_TRUE(director.Logged(LogLevel::Info, Received("SeenPortrait name")));
    EXPECT_TRUE(director.Logged(LogLevel::Info, Received("UnseenChair name")));
    EXPECT_TRUE(actor.Logged(LogLevel::Info, "Waiting for Trigger to become visible"));
    EXPECT_TRUE(actor.Logged(LogLevel::Info, "Waiting for Trigger to become invisible"));
    // The chair's in-view wait holds until something looks at it; the ghost has nothing to see.
    Step(4);
    EXPECT_FALSE(director.Logged(LogLevel::Info, Received("SeenChair name")));
    {
        auto s = actor.Enter();
        // Half a turn about Y points the camera down -Z, where the chair stands at z = -5.
        actor.Find("Eye")->transform().SetRotation(platform::Math::Euler(0, 180, 0));
    }
    Step(2);
    EXPECT_TRUE(director.Logged(LogLevel::Info, Received("SeenChair name")));
    // The ghost has no renderer, so it never counts as having gone out of view: its wait is still
    // open after 7 frames, although nothing was ever seen there.
    EXPECT_FALSE(director.Logged(LogLevel::Info, Received("UnseenGhost name")));
}

TEST_F(BehaviourGraphs, AResetPutsTheRootBackWhereItWasCreated) {
    Objects(R"([
      {"name": "Chair", "position": [1, 0, 2], "rotation": [0, 30, 0],
       "components": [{"type": "TriggerObject", "_Id": "chair"}]}])");
    Trigger("Reset", R"({"nodes": [{"id": "start", "type": "StartNode"}, {"id": "reset", "type": "ResetNode", "ObjectId": "chair"}],
                         "connections": [{"from": "start.Exit", "to": "reset.Enter"}]})");
    Start();
    platform::Transform& chair = actor.Find("Chair")->transform();
    {
        auto s = actor.Enter();
        // Both position and angle leave their starting values, so a reset that restored only one
        // of them would fail.
        chair.SetPositionAndRotation(Vec3(4, 1, 4), platform::Math::Euler(0, 90, 0));
    }
    Play(actor, "Reset");
    // Checked without stepping a frame: the reset takes effect as the node is entered. The angle
    // gets the wider tolerance because it is worked back from a rotation.
    EXPECT_NEAR(glm::length(chair.position() - Vec3(1, 0, 2)), 0, 1e-5);
    EXPECT_NEAR(chair.eulerAngles().y, 30, 1e-3);
}

TEST_F(BehaviourGraphs, ASecondObjectUnderATakenIdIsRefusedAndNodesActOnTheFirst) {
    Objects(R"([{"name": "First", "components": [{"type": "Light"}, {"type": "TriggerObject", "_Id": "lamp"}]}])");
    // Written before the start but loaded only later, which settles which lamp is first to claim
    // the id.
    content.Write("Scenes/More.json", R"({"objects": [
      {"name": "Second", "components": [{"type": "Light"}, {"type": "TriggerObject", "_Id": "lamp"}]}]})");
    Trigger("Off", R"({"nodes": [{"id": "start", "type": "StartNode"},
                                  {"id": "off", "type": "LightNode", "SceneObjectId": "lamp", "Intensity": 0}],
                       "connections": [{"from": "start.Exit", "to": "off.Enter"}]})");
    Start();
    // Stays open to the end of the test, so the trigger below is played on the controller
    // directly.
    auto s = actor.Enter();
    ASSERT_NE(actor.rt->GetSceneManager().LoadScene("More"), nullptr);
    EXPECT_EQ(actor.CountLogged(LogLevel::Error, "There is already a scene object with id [lamp]"), 1u);
    EXPECT_EQ(actor.controller->ObjectReferenceManager()->GetSceneObjectById("lamp"), actor.Get<TriggerObject>("First"));
    EXPECT_EQ(actor.controller->ObjectReferenceManager()->GetSceneObjectById("none"), nullptr);
    actor.controller->PlayTrigger("Off");
    EXPECT_FLOAT_EQ(actor.Get<platform::Light>("First")->intensity, 0);
    // Still at the intensity a light has when its scene gives none, so the node did not reach the
    // second lamp.
    EXPECT_FLOAT_EQ(actor.Get<platform::Light>("Second")->intensity, 1);
}

TEST_F(BehaviourGraphs, TimersReportTheTimeBeforeEachFrameAndCompleteOnceTheSumExceedsTheWait) {
    Start();
    auto s = actor.Enter();
    TriggerTimerController& timers = *actor.controller->TimerController();
    std::vector<float> zeroUpdates, twoUpdates;
    int zeroDone = 0, twoDone = 0;
    // A zero wait still gets one update, with time 0, and is done in that frame, since 0.125 is
    // already more than 0.
    timers.UpdateTimer([&](float t) { zeroUpdates.push_back(t); }, [&] { ++zeroDone; }, 0);
    timers.UpdateTimer([&](float t) { twoUpdates.push_back(t); }, [&] { ++twoDone; }, 0.25f);
    actor.rt->Step();
    EXPECT_EQ(zeroUpdates, std::vector<float>{0});
    EXPECT_EQ(zeroDone, 1);
    actor.rt->Step(), actor.rt->Step(), actor.rt->Step(), actor.rt->Step();
    // The sum is 0.125, 0.25 and 0.375 after the three updates, and only the last exceeds 0.25;
    // reaching the wait exactly is not enough. Eighths are exact in binary, so comparing the
    // floats with == is sound here.
    EXPECT_EQ(twoUpdates, (std::vector<float>{0, 0.125f, 0.25f}));
    // Five frames have run and the timer was done in the third, so the last two would show a
    // second completion.
    EXPECT_EQ(twoDone, 1);
    EXPECT_EQ(zeroUpdates.size(), 1u) << "a finished timer is never updated again";
    EXPECT_EQ(timers.TimerCount(), 0u);
}

TEST_F(BehaviourGraphs, TheDirectorsTriggerPlaysOnBothCopiesAnAutoTriggerOnTheVrDeviceOnlyAndAnUnknownOneNowhere) {
    Objects(R"([{"name": "Lamp", "components": [{"type": "Light"}, {"type": "TriggerObject", "_Id": "lamp"}]}])");
    const char* dim = R"({"nodes": [{"id": "start", "type": "StartNode"},
                                     {"id": "dim", "type": "LightNode", "SceneObjectId": "lamp", "Intensity": 0.25}],
                          "connections": [{"from": "start.Exit", "to": "dim.Enter"}]})";
    Trigger("Dim", dim);
    Trigger("Glow", R"({"nodes": [{"id": "start", "type": "StartNode"},
                                  {"id": "glow", "type": "LightNode", "SceneObjectId": "lamp", "Intensity": 3}],
                       "connections": [{"from": "start.Exit", "to": "glow.Enter"}]})");
    Start();
    auto intensity = [](TriggerDevice& d) { return d.Get<platform::Light>("Lamp")->intensity; };

    FireFromDirector("Dim");
    Step(2);
    EXPECT_FLOAT_EQ(intensity(actor), 0.25f);
    EXPECT_FLOAT_EQ(intensity(director), 0.25f);
    EXPECT_TRUE(actor.Logged(LogLevel::Info, "NETWORK: Receiving trigger: Dim"));

    // With false it goes out as an auto trigger: the Actor's lamp goes to 3, while the Director's
    // stays at the 0.25 left by the trigger before.
    FireFromDirector("Glow", false);
    Step(2);
    EXPECT_FLOAT_EQ(intensity(actor), 3.0f);
    EXPECT_FLOAT_EQ(intensity(director), 0.25f);

    FireFromDirector("Ghost");
    Step(2);
    for (TriggerDevice* d : {&actor, &director}) {
        EXPECT_TRUE(d->Logged(LogLevel::Error, "Can't start trigger graph becuase Ghost does not exist in data.")) << d->rt->name();
        // The Actor has Dim and Glow, the Director only Dim. The unknown id reached both devices,
        // as the errors show, but was added to neither list.
        EXPECT_EQ(d->controller->ActiveTriggers().size(), d == &actor ? 2u : 1u) << d->rt->name();
    }
    EXPECT_FLOAT_EQ(intensity(actor), 3.0f);
}

// Content that would never end stops with one error instead of crashing: a loop through a light
// node whose object is missing (it goes straight on, deeper each time), and a timer whose exit
// fans out into a loop (its timers doubling each frame). Nothing runs on afterwards.
TEST_F(BehaviourGraphs, AGraphThatWouldNeverEndStopsWithOneErrorAndLeavesNothingRunning) {
    Trigger("Loop", R"({"nodes": [
        {"id": "start", "type": "StartNode"},
        {"id": "flicker", "type": "LightNode", "SceneObjectId": "nope", "UseFlicker": true, "FlickerTime": 3},
        {"id": "again", "type": "ResetNode", "ObjectId": "nope"}],
      "connections": [{"from": "start.Exit", "to": "flicker.Enter"}, {"from": "flicker.Exit", "to": "again.Enter"},
                      {"from": "again.Exit", "to": "flicker.Enter"}]})");
    // A timer loop the loader takes; the test then fans a's exit out to itself as well, as no
    // file may.
    Trigger("Fan", R"({"nodes": [
        {"id": "start", "type": "StartNode"},
        {"id": "a", "type": "TimerNode", "_WaitTime": 0}, {"id": "b", "type": "TimerNode", "_WaitTime": 0}],
      "connections": [{"from": "start.Exit", "to": "a.Enter"}, {"from": "a.Exit", "to": "b.Enter"},
                      {"from": "b.Exit", "to": "a.Enter"}]})");
    Start();
    {
        auto s = actor.Enter();
        auto record = TelvoDataHandler::GetDataById<TriggerData>(TelvoDataHandler::DataType::Trigger, "Fan");
        ASSERT_NE(record, nullptr);
        auto& g = *record->Graph();
        // Now each a that ends calls for another a and a b, and each b for an a, so starts can
        // grow from one timer to 2, 3, 5, 8 and on until the limit on entries in a frame stops the
        // graph.
        ASSERT_TRUE(g.Connect(*g.FindPort("a.Exit"), *g.FindPort("a.Enter")));
    }
    Play(actor, "Loop");
    const size_t misses = actor.CountLogged(LogLevel::Error, "Cannot find light object called nope");
    // Two misses prove that the loop came round at least once; the upper bound proves that the
    // nesting limit cut it short.
    EXPECT_GE(misses, 2u);
    EXPECT_LE(misses, static_cast<size_t>(TriggerBehaviourGraph::cMostNested) + 1);
    // Exactly one, although the stop happens many calls deep: unwinding them must not report it
    // again.
    EXPECT_EQ(actor.CountLogged(LogLevel::Error,
                                "Trigger graph 'Loop' stopped: node 'flicker' was entered 64 deep without a wait: its "
                                "connections loop through a node that went straight on."),
              1u);

    Play(actor, "Fan");
    size_t most = 0;
    int stoppedAt = -1;
    // Matches only the start of the message, so the rest of its wording may change without failing
    // here.
    auto stops = [&] {
        size_t n = 0;
        for (const auto& e : actor.rt->GetLog().Entries())
            if (e.level == LogLevel::Error &&
                e.text.starts_with("Trigger graph 'Fan' stopped: more than 256 nodes were entered in one frame"))
                ++n;
        return n;
    };
    std::vector<size_t> counts;
    for (int i = 0; i < 60; ++i) {
        Step(1);
        auto s = actor.Enter();
        counts.push_back(actor.controller->TimerController()->TimerCount());
        most = std::max(most, counts.back());
        // Keeps the first frame after which the error is in the log; later frames still run, to
        // show that it is not repeated.
        if (stoppedAt < 0 && stops() > 0) stoppedAt = i;
    }
    EXPECT_EQ(stops(), 1u);
    ASSERT_GE(stoppedAt, 0);
    // Stopping before frame 30 leaves at least 29 of the 60 frames to watch the timers drain. That
    // check expects one fewer each frame, so it also needs more timers left over than frames to
    // watch.
    ASSERT_LT(stoppedAt, 30);
    EXPECT_LE(most, 4u * TriggerBehaviourGraph::cMostEntriesPerFrame);
    // No timer starts after the stop: the finished ones leave one a frame.
    for (size_t i = static_cast<size_t>(stoppedAt) + 2; i < counts.size(); ++i)
        EXPECT_EQ(counts[i], counts[i - 1] - 1) << "frame " << i;
}

// Before a cabin is reloaded the scares in it are stopped: no waiting branch of a graph goes on
// afterwards (a timer, a view wait, a turn on an object, a buzz), and each started trigger's
// shut-down chain runs at once.
TEST_F(BehaviourGraphs, StoppingTheTriggersEndsEveryWaitingBranchAndRunsTheShutDownChains) {
    Objects(R"([
      {"name": "Eye", "components": [{"type": "Camera"}]},
      {"name": "Portrait", "position": [0, 0, 5],
       "components": [{"type": "MeshRenderer"}, {"type": "TriggerObject", "_Id": "portrait"}]},
      {"name": "Fan", "components": [{"type": "TriggerObject", "_Id": "fan"}]},
      {"name": "Lamp", "components": [{"type": "Light", "intensity": 1}, {"type": "TriggerObject", "_Id": "lamp"}]}])");
    // Four branches leave one start, each waiting in its own way. The shut-down chain ends at the
    // lamp and not at an end node, so a report from this trigger could only come from the hold or
    // the view wait.
    Trigger("Haunt", R"({"nodes": [
        {"id": "start", "type": "StartNode"},
        {"id": "hold", "type": "TimerNode", "_WaitTime": 1}, {"id": "held", "type": "EndNode"},
        {"id": "unseen", "type": "WaitForOutOfView", "SceneObjId": "portrait"}, {"id": "gone", "type": "EndNode"},
        {"id": "spin", "type": "RotateNode", "ObjectId": "fan", "_transformTime": 0.5, "_rotateAxis": "Y",
         "_rotateAmount": 40, "_Looping": true},
        {"id": "buzz", "type": "HapticNode", "_Strength": 1, "_Frequency": 0.5, "_Duration": 3, "_Hand": "Both"},
        {"id": "off", "type": "ShutDownNode"},
        {"id": "dim", "type": "LightNode", "SceneObjectId": "lamp", "Intensity": 0.25, "Color": [1, 1, 1, 1]}],
      "connections": [{"from": "start.Exit", "to": "hold.Enter"}, {"from": "hold.Exit", "to": "held.Enter"},
                      {"from": "start.Exit", "to": "unseen.Enter"}, {"from": "unseen.Exit", "to": "gone.Enter"},
                      {"from": "start.Exit", "to": "spin.Enter"}, {"from": "start.Exit", "to": "buzz.Enter"},
                      {"from": "off.Exit", "to": "dim.Enter"}]})");
    Start();
    Play(actor, "Haunt");
    // 0.375 seconds: the 1 s hold, the 3 s buzz and the looping turn are all under way, and the
    // portrait is still in view, so the stop meets every branch while it waits.
    Step(3);
    auto fanAngle = [&] {
        auto s = actor.Enter();
        return actor.Find("Fan")->transform().eulerAngles().y;
    };
    auto buzzing = [&] {
        auto s = actor.Enter();
        // Adds both hands, so zero means that neither is buzzing.
        return platform::Vr::Service().vibration(platform::VrController::LTouch).amplitude +
               platform::Vr::Service().vibration(platform::VrController::RTouch).amplitude;
    };
    // Without this, the silence checked after the stop would prove nothing.
    ASSERT_GT(buzzing(), 0.0f);
    {
        auto s = actor.Enter();
        actor.controller->StopTriggers();
        // Checked before any frame is stepped: the timers, the list and the lamp's change from 1
        // to 0.25 must all be settled when StopTriggers returns.
        EXPECT_EQ(actor.controller->TimerController()->TimerCount(), 0u);
        EXPECT_TRUE(actor.controller->ActiveTriggers().empty());
        EXPECT_FLOAT_EQ(actor.Get<platform::Light>("Lamp")->intensity, 0.25f) << "the shut-down chain did not run";
    }
    EXPECT_FLOAT_EQ(buzzing(), 0.0f);
    // The portrait goes out of view and the timer's second passes: neither branch goes on.
    {
        auto s = actor.Enter();
        // Behind the camera, which is just what the view wait was waiting for, so a wait still
        // alive would go on to its end node.
        actor.Find("Portrait")->transform().SetPosition(Vec3(0, 0, -5));
    }
    // Taken after the stop, so the fan is compared with where it was left and not with where it
    // began.
    const float stoppedAt = fanAngle();
    // Two seconds. The hold needed 9 updates in all to pass its second and would have had 19.
    Step(16);
    EXPECT_FALSE(director.Logged(LogLevel::Info, Received("Haunt name")));
    EXPECT_FLOAT_EQ(fanAngle(), stoppedAt);
    // Only 2.375 of the buzz's 3 seconds have passed since the start, so the silence comes from
    // the stop and not from the buzz running out.
    EXPECT_FLOAT_EQ(buzzing(), 0.0f);
}

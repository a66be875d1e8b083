// Trigger maps: which triggers the Director may use, act by act, and the auto triggers fired
// on the way; trigger records' defaults; the map controller's development walk.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/graph/Node.h"
#include "support/TempContent.h"
#include "triggers/TriggerData.h"
#include "triggers/TriggerMapController.h"
#include "triggers/TriggerMapData.h"
#include "triggers/TriggerMapNodes.h"

using platform::LogLevel;

namespace {

// Holds one Runtime over a temporary content folder, entered for the whole test. Map() turns graph
// JSON into a loaded map and routes its auto triggers into `fired`, which tests read beside
// CurrentId() to follow the walk.
class TriggerMaps : public ::testing::Test {
protected:
    TriggerMaps() : rt({.name = "maps", .contentRoot = content.root(), .echoLog = false}), scope(rt) {
        // The records carry no field but type, Id and Name. The test of the defaults relies on
        // that, so a Description or Cooldown added here would take away what it checks.
        for (const char* id : {"A", "B", "C", "D", "E", "F"})
            content.Write(std::string("Data/Trigger/") + id + ".json",
                          std::string(R"({"type": "TriggerData", "Id": ")") + id + R"(", "Name": ")" + id + R"( name"})");
    }
    // Numbers the files, so a second map in one test gets a file of its own, while the record's Id
    // stays "M". The number matters to callers: the first map is "M1", the name the controller
    // test plays. A failed load records a test failure and returns null.
    std::shared_ptr<TriggerMapGraph> Map(const std::string& graph) {
        content.Write("Data/TriggerMap/M" + std::to_string(++mMaps) + ".json",
                      R"({"type": "TriggerMapData", "Id": "M", "Name": "Map", "Graph": )" + graph + "}");
        auto record = rt.GetResources().Load<TriggerMapData>("Data/TriggerMap/M" + std::to_string(mMaps));
        EXPECT_NE(record, nullptr) << (rt.GetLog().Entries().empty() ? "" : rt.GetLog().Entries().back().text);
        if (!record) return nullptr;
        auto graphPtr = record->Graph();
        mFired.push_back(graphPtr->OnAutoTriggerActivated.Add([this](const std::string& id) { fired.push_back(id); }));
        return graphPtr;
    }
    // Current is typed as a map node, while the id is read from platform::graph::Node, hence the
    // cast across. A null Current gives "", as dynamic_cast passes null on.
    static std::string CurrentId(const TriggerMapGraph& map) {
        auto* node = dynamic_cast<platform::graph::Node*>(map.Current);
        return node ? node->id() : "";
    }
    static std::vector<std::string> Ids(const std::vector<std::shared_ptr<TriggerData>>& triggers) {
        std::vector<std::string> out;
        for (auto& t : triggers) out.push_back(t->Id());
        return out;
    }
    bool Warned(const std::string& text) { return rt.GetLog().Contains(LogLevel::Warning, text); }

    // Order matters: rt takes its content root from `content`, and `scope` enters rt, so they are
    // built in this order and torn down in reverse.
    testing_support::TempContent content;
    platform::Runtime rt;
    platform::Runtime::Scope scope;
    std::vector<std::string> fired;

private:
    int mMaps = 0;
    std::vector<platform::Subscription> mFired;
};

std::string T(const char* id) { return std::string(R"({"asset": "Data/Trigger/)") + id + R"("})"; }

// The Exit of act1 has two connections, to the auto node and to act2, so one Continue() meets
// both. Nothing leads out of act3 or into the end node, which gives the walk a place to run out of
// connections.
const std::string kActs = R"({"nodes": [
    {"id": "start", "type": "MapStartNode"},
    {"id": "act1", "type": "ActNode", "triggers": [)" + T("A") + R"(]},
    {"id": "auto", "type": "AutoTriggerNode", "triggers": [)" + T("E") + "," + T("F") + R"(]},
    {"id": "act2", "type": "ActNode", "triggers": [)" + T("B") + R"(], "PreservePreviousTriggers": true},
    {"id": "act3", "type": "ActNode", "triggers": [)" + T("C") + R"(], "IsFinalAct": true},
    {"id": "end", "type": "MapEndNode"}],
  "connections": [{"from": "start.Exit", "to": "act1.Enter"}, {"from": "act1.Exit", "to": "auto.Enter"},
                  {"from": "act1.Exit", "to": "act2.Enter"}, {"from": "act2.Exit", "to": "act3.Enter"}]})";

}  // namespace

TEST_F(TriggerMaps, ActsFollowOneAnotherAndTheLastOneStaysWithAWarning) {
    auto map = Map(kActs);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Current, nullptr);
    map->Initialise();
    EXPECT_EQ(CurrentId(*map), "act1");
    EXPECT_TRUE(map->Current->IsTriggerCollection());
    auto* act = dynamic_cast<ITriggerCollectionMapNode*>(map->Current);
    EXPECT_EQ(Ids(act->GetTriggers()), std::vector<std::string>{"A"});
    EXPECT_TRUE(fired.empty());

    // The auto node fires its triggers in order and leaves Current to the next act.
    map->Continue();
    EXPECT_EQ(fired, (std::vector<std::string>{"E", "F"}));
    EXPECT_EQ(CurrentId(*map), "act2");
    EXPECT_TRUE(dynamic_cast<ITriggerCollectionMapNode*>(map->Current)->PreservePreviousTriggers());
    map->Continue();
    EXPECT_EQ(CurrentId(*map), "act3");
    // Checked before the last Continue() to show that the auto node, which has no way out either,
    // causes no warning; the one expected below comes from act3.
    EXPECT_FALSE(Warned("Node isn't connected"));
    map->Continue();
    EXPECT_EQ(CurrentId(*map), "act3");
    EXPECT_TRUE(Warned("Node isn't connected"));
}

// The start node leads both to an auto node and to an act, so D fires while Current settles on
// act1. A second Initialise() from act2 neither moves back nor fires D; Reset() does both, which
// makes D appear twice.
TEST_F(TriggerMaps, InitialisingTwiceDoesNothingAndAResetStartsOverFiringStartAutoTriggersAgain) {
    auto map = Map(R"({"nodes": [
        {"id": "start", "type": "MapStartNode"},
        {"id": "welcome", "type": "AutoTriggerNode", "triggers": [)" + T("D") + R"(]},
        {"id": "act1", "type": "ActNode", "triggers": [)" + T("A") + R"(]},
        {"id": "act2", "type": "ActNode", "triggers": [)" + T("B") + R"(]}],
      "connections": [{"from": "start.Exit", "to": "welcome.Enter"}, {"from": "start.Exit", "to": "act1.Enter"},
                      {"from": "act1.Exit", "to": "act2.Enter"}]})");
    map->Initialise();
    map->Continue();
    map->Initialise();
    EXPECT_EQ(CurrentId(*map), "act2");
    EXPECT_EQ(fired, std::vector<std::string>{"D"});
    map->Reset();
    EXPECT_EQ(CurrentId(*map), "act1");
    EXPECT_EQ(fired, (std::vector<std::string>{"D", "D"}));
}

// Exits are addressed by index: A, B and C are "triggerExits 0", 1 and 2, so picking B follows
// exit 1 to actB. C is a valid pick with no connection, and like the unknown Z it leaves Current
// on the scenario.
TEST_F(TriggerMaps, AScenarioPickEntersTheBranchOfThatExitAndAnUnknownPickStays) {
    auto map = Map(R"({"nodes": [
        {"id": "start", "type": "MapStartNode"},
        {"id": "choose", "type": "ScenarioNode", "triggerExits": [)" + T("A") + "," + T("B") + "," + T("C") + R"(]},
        {"id": "actA", "type": "ActNode"}, {"id": "actB", "type": "ActNode"}],
      "connections": [{"from": "start.Exit", "to": "choose.Enter"}, {"from": "choose.triggerExits 0", "to": "actA.Enter"},
                      {"from": "choose.triggerExits 1", "to": "actB.Enter"}]})");
    map->Initialise();
    ASSERT_EQ(CurrentId(*map), "choose");
    auto* scenario = static_cast<ScenarioNode*>(dynamic_cast<platform::graph::Node*>(map->Current));
    EXPECT_EQ(scenario->GetNodeType(), ITriggerMapNode::NodeType::ScenarioNode);
    EXPECT_EQ(Ids(scenario->GetTriggers()), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(scenario->PreservePreviousTriggers());
    for (const char* pick : {"Z", "C"}) {  // not an exit; an exit with nothing connected
        scenario->ChooseScenario(pick);
        EXPECT_EQ(CurrentId(*map), "choose") << pick;
    }
    scenario->ChooseScenario("B");
    EXPECT_EQ(CurrentId(*map), "actB");
    EXPECT_EQ(scenario->ChosenScenario(), "B");
}

TEST_F(TriggerMaps, OnlyActsAndScenariosAreTriggerLists) {
    auto map = Map(kActs + "");
    struct Case {
        const char* node;
        ITriggerMapNode::NodeType type;
        bool collection;
    } cases[] = {
        {"start", ITriggerMapNode::NodeType::StartNode, false}, {"act1", ITriggerMapNode::NodeType::ActNode, true},
        {"auto", ITriggerMapNode::NodeType::AutoNode, false},   {"end", ITriggerMapNode::NodeType::EndNode, false},
    };
    // Reads the nodes without Initialise(), since neither the type nor the collection flag depends
    // on the walk. kActs has no scenario, so one is built on its own below.
    for (const auto& c : cases) {
        auto* node = dynamic_cast<ITriggerMapNode*>(map->FindNode(c.node));
        ASSERT_NE(node, nullptr) << c.node;
        EXPECT_EQ(node->GetNodeType(), c.type) << c.node;
        EXPECT_EQ(node->IsTriggerCollection(), c.collection) << c.node;
    }
    ScenarioNode scenario;
    EXPECT_TRUE(scenario.IsTriggerCollection());
}

TEST_F(TriggerMaps, AStartNodeThatIsNotCurrentOrNotConnectedWarnsAndAMapWithoutOneStaysEmpty) {
    auto map = Map(R"({"nodes": [{"id": "start", "type": "MapStartNode"}, {"id": "act", "type": "ActNode"}]})");
    map->Initialise();
    EXPECT_EQ(CurrentId(*map), "start");
    EXPECT_TRUE(Warned("Node isn't connected"));
    rt.GetLog().Clear();
    // Current is moved by hand so that the start node is no longer the active one; its MoveNext()
    // must then warn.
    map->Current = dynamic_cast<ITriggerMapNode*>(map->FindNode("act"));
    dynamic_cast<ITriggerMapNode*>(map->FindNode("start"))->MoveNext();
    EXPECT_TRUE(Warned("Node isn't active"));

    auto none = Map(R"({"nodes": [{"id": "act", "type": "ActNode"}]})");
    none->Initialise();
    EXPECT_EQ(none->Current, nullptr);
}

// The message carries a path into the JSON, so /Graph/nodes/0/type points at the type of the first
// node. The check for an empty log is an ASSERT because back() on an empty vector is undefined.
TEST_F(TriggerMaps, AMapFileRefusesBehaviourNodes) {
    content.Write("Data/TriggerMap/Mixed.json",
                  R"({"type": "TriggerMapData", "Id": "Mixed", "Graph": {"nodes": [{"id": "t", "type": "TimerNode"}]}})");
    EXPECT_EQ(rt.GetResources().Load<TriggerMapData>("Data/TriggerMap/Mixed"), nullptr);
    ASSERT_FALSE(rt.GetLog().Entries().empty());
    EXPECT_NE(rt.GetLog().Entries().back().text.find("/Graph/nodes/0/type: 'TimerNode' is not a node of a TriggerMapGraph"),
              std::string::npos)
        << rt.GetLog().Entries().back().text;
}

TEST_F(TriggerMaps, ARecordWithoutDescriptionOrCooldownTakesTheDefaults) {
    auto record = rt.GetResources().Load<TriggerData>("Data/Trigger/A");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Description, "Trigger Description");
    EXPECT_FLOAT_EQ(record->Cooldown, 5.0f);
    EXPECT_FALSE(record->IsFinalTrigger);
}

// PlayTrigger() goes by the file name "M1", not the record's Id "M". The controller has to work on
// the very graph that Map() returned, or CurrentId(*map) would not see it move. No connection
// leads to "choose", so it takes ShutDownTriggers() to get Current there.
TEST_F(TriggerMaps, TheMapControllerWalksAMapFromItsStartAndShutsDownIntoItsScenarioChoice) {
    auto map = Map(R"({"nodes": [
        {"id": "start", "type": "MapStartNode"}, {"id": "intro", "type": "ActNode"},
        {"id": "choose", "type": "ScenarioNode", "triggerExits": [)" + T("A") + R"(]}],
      "connections": [{"from": "start.Exit", "to": "intro.Enter"}]})");
    rt.GetSceneManager().CreateScene("Dev");
    auto* controller = platform::GameObject::Create("MapController")->AddComponent<TriggerMapController>();
    controller->PlayTrigger("M1");
    EXPECT_EQ(CurrentId(*map), "intro");
    EXPECT_EQ(controller->ActiveMaps(), std::vector<std::string>{"M1"});
    controller->PlayTrigger("Nope");
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error, "Can't start trigger graph becuase Nope does not exist in data."));
    controller->ShutDownTriggers();
    EXPECT_EQ(CurrentId(*map), "choose");
    EXPECT_TRUE(controller->ActiveMaps().empty());
}

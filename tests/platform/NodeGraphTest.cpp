/*
 * Pins down how node graphs are read, written, changed and checked. The small node types below are
 * registered by class name, a GraphTestRecord carries a graph inside a content file, and the
 * fixture's Load writes such a file and reads it through the runtime's resources. The tests then
 * compare nodes, ports and connections, write the graph back as JSON, feed in broken graphs, and
 * build graphs directly with AddNode and Connect. Loops get special care: one without a wait would
 * never end, and one that fans out would multiply what is running.
 */
#include <gtest/gtest.h>

#include <regex>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/Registry.h"
#include "platform/core/Runtime.h"
#include "platform/graph/NodeGraph.h"
#include "platform/graph/NodeRegistry.h"
#include "support/TempContent.h"

using namespace platform;
using platform::graph::Node;
using platform::graph::NodeGraph;
using platform::graph::NodePort;

namespace {

// Passes entry straight on.
class GraphTestRelay : public Node {
public:
    std::string label;
    float weight = 1;
    GraphTestRelay() {
        AddInput("In");
        AddOutput("Out");
    }
    // The names given here are the keys in the graph file, and their order is the order in which
    // ToJson writes them. A key that is not named here gets the file refused as an unknown field.
    template <class V>
    void Fields(V& v) {
        v("label", label);
        v("weight", weight);
    }
    // Makes this node count in the search for instant loops: a circle made of such nodes alone
    // would never come to rest.
    bool ContinuesAtOnce() const override { return true; }
};

// Waits before it goes on, so a loop through it is allowed.
class GraphTestWait : public Node {
public:
    // ContinuesAtOnce is left as inherited, and that counts as waiting. An instant loop is
    // therefore broken by this node, while a fan-out loop may still run through it.
    GraphTestWait() {
        AddInput("In");
        AddOutput("Out");
    }
};

// One numbered output per name in its list.
class GraphTestFork : public Node {
public:
    std::vector<std::string> names;
    GraphTestFork() { AddInput("In"); }
    template <class V>
    void Fields(V& v) {
        v("names", names);
    }
    // Three names give "branch 0", "branch 1" and "branch 2"; the names themselves do not appear
    // in the ports. Code that changes the list has to call this afterwards, whereas a loaded file
    // has its ports ready by the time its connections are looked up.
    void UpdatePorts() override { SetDynamicOutputs("branch ", names.size()); }
    bool ContinuesAtOnce() const override { return true; }
};

// The asset around the graph. Its field name "Graph" is why the error paths below begin with
// /Graph.
class GraphTestRecord : public Asset {
public:
    std::string Id;
    std::shared_ptr<NodeGraph> Graph;
    template <class V>
    void Fields(V& v) {
        v("Id", Id);
        v("Graph", Graph);
    }
};

}  // namespace

// The class name is also the "type" that a graph file uses and that the suggestions for a misspelt
// type are drawn from.
CABIN_REGISTER_NODE(GraphTestRelay);
CABIN_REGISTER_NODE(GraphTestWait);
CABIN_REGISTER_NODE(GraphTestFork);
CABIN_REGISTER_ASSET(GraphTestRecord);

namespace {

// Members are built in the order they are declared: content first, as rt needs its folder, and
// then scope, which needs rt.
struct NodeGraphs : ::testing::Test {
    NodeGraphs() : rt({.name = "graphs", .contentRoot = content.root(), .echoLog = false}), scope(rt) {}

    // Wraps the graph in a record file named after name and loads it. The graph text is inserted
    // as raw JSON, without quotes, so it can be any value. A file that is refused gives null and
    // leaves its error in the log.
    std::shared_ptr<GraphTestRecord> Load(const std::string& name, const std::string& graph) {
        content.Write("Data/" + name + ".json", R"({"type": "GraphTestRecord", "Id": ")" + name + R"(", "Graph": )" + graph + "}");
        return rt.GetResources().Load<GraphTestRecord>("Data/" + name);
    }
    // Names the ports at the other end as "node.port", in the order the connections were made.
    static std::vector<std::string> Targets(const NodePort& port) {
        std::vector<std::string> out;
        for (NodePort* p : port.GetConnections()) out.push_back(p->ToString());
        return out;
    }

    testing_support::TempContent content;
    Runtime rt;
    Runtime::Scope scope;
};

// The connections are out of order on purpose of the checks: branch 2 comes before branch 0, and
// "two" before "one", so sorting by name or by node would show. branch 1 stays free, and fork ->
// two -> fork is a loop that passes a waiting node.
const char* kFork = R"({
  "nodes": [
    {"id": "fork", "type": "GraphTestFork", "names": ["a", "b", "c"]},
    {"id": "one", "type": "GraphTestRelay", "label": "first"},
    {"id": "two", "type": "GraphTestWait"},
    {"id": "three", "type": "GraphTestRelay"}
  ],
  "connections": [
    {"from": "fork.branch 2", "to": "three.In"},
    {"from": "fork.branch 0", "to": "two.In"},
    {"from": "fork.branch 0", "to": "one.In"},
    {"from": "two.Out", "to": "fork.In"}
  ]
})";

}  // namespace

TEST_F(NodeGraphs, AGraphFileKeepsNodeOrderFieldsNumberedPortsAndConnectionOrder) {
    auto record = Load("Fork", kFork);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->Graph, nullptr);
    NodeGraph& g = *record->Graph;
    ASSERT_EQ(g.nodes().size(), 4u);
    EXPECT_EQ(g.nodes()[0]->id(), "fork");
    EXPECT_EQ(g.nodes()[3]->id(), "three");
    EXPECT_STREQ(g.nodes()[1]->TypeName(), "GraphTestRelay");
    EXPECT_EQ(static_cast<GraphTestRelay*>(g.FindNode("one"))->label, "first");
    // The file gives "three" no weight, so the initial value of the member remains.
    EXPECT_FLOAT_EQ(static_cast<GraphTestRelay*>(g.FindNode("three"))->weight, 1.0f);  // default kept

    Node* fork = g.FindNode("fork");
    ASSERT_EQ(fork->Outputs().size(), 3u);
    EXPECT_EQ(Targets(*fork->GetOutputPort("branch 0")), (std::vector<std::string>{"two.In", "one.In"}));
    EXPECT_FALSE(fork->GetOutputPort("branch 1")->IsConnected());
    EXPECT_EQ(Targets(*g.FindPort("fork.branch 2")), (std::vector<std::string>{"three.In"}));
    // A connection is seen from both ends: the input lists the output that leads to it.
    EXPECT_EQ(Targets(*g.FindPort("fork.In")), (std::vector<std::string>{"two.Out"}));
    // A loop through a node that waits is a loop a scare may run.
    EXPECT_TRUE(g.FindInstantLoop().empty());
}

TEST_F(NodeGraphs, WrittenBackTheGraphReadsTheSameAndNamesOnlyWhatItHolds) {
    auto record = Load("Fork", kFork);
    ASSERT_NE(record, nullptr);
    const nlohmann::ordered_json written = record->Graph->ToJson();
    // id and type come first, then the fields in the order of Fields. The weight is written
    // although the file left it out, since the node holds the default.
    EXPECT_EQ(written["nodes"][1].dump(), R"({"id":"one","type":"GraphTestRelay","label":"first","weight":1.0})");
    // Connections come out grouped by output, each output's in order.
    EXPECT_EQ(written["connections"][0].dump(), R"({"from":"fork.branch 0","to":"two.In"})");
    EXPECT_EQ(written["connections"][1].dump(), R"({"from":"fork.branch 0","to":"one.In"})");

    auto again = Load("Again", written.dump());
    ASSERT_NE(again, nullptr);
    // Arrays compare element by element, so nodes and connections must come back in the same
    // places and not merely be the same set.
    EXPECT_EQ(again->Graph->ToJson(), written);
}

TEST_F(NodeGraphs, NumberedOutputsFollowTheListAndDropTheirConnectionsWhenItShrinks) {
    auto record = Load("Fork", kFork);
    ASSERT_NE(record, nullptr);
    auto* fork = static_cast<GraphTestFork*>(record->Graph->FindNode("fork"));
    // Shortening the list changes no port yet; UpdatePorts does. From three names to two, "branch
    // 2" disappears and its connection is taken off at the other end too, so three.In is free,
    // while branch 0 keeps both of its own in order.
    fork->names.pop_back();
    fork->UpdatePorts();
    EXPECT_EQ(fork->GetOutputPort("branch 2"), nullptr);
    EXPECT_FALSE(record->Graph->FindNode("three")->GetInputPort("In")->IsConnected());
    EXPECT_EQ(Targets(*fork->GetOutputPort("branch 0")), (std::vector<std::string>{"two.In", "one.In"}));
}

TEST_F(NodeGraphs, ABrokenGraphFailsTheFileWithOneErrorNamingFileAndPath) {
    // The path counts from 0: /Graph/nodes/1/id is the id of the second node. In InstantLoop the
    // connection w -> a only leads into the circle, so number 1, a -> b, is named. In FanOutLoop
    // one run leaving w.Out becomes two, one straight back to w and one by way of v, and number 1
    // is the second of the two connections.
    struct Case {
        const char* name;
        const char* graph;
        const char* error;  // after "<file>:<line>:<column>: "
    } cases[] = {
        {"Misspelt", R"({"nodes": [{"id": "a", "type": "GraphTestRelya"}]})",
         "/Graph/nodes/0/type: unknown node type 'GraphTestRelya', expected a registered node type (did you mean 'GraphTestRelay'?)"},
        {"UnknownType", R"({"nodes": [{"id": "a", "type": "Nope"}]})", "/Graph/nodes/0/type: unknown node type 'Nope', expected a registered node type"},
        {"UnknownField", R"({"nodes": [{"id": "a", "type": "GraphTestRelay", "lable": "x"}]})",
         "/Graph/nodes/0/lable: unknown field 'lable', expected a field of GraphTestRelay (did you mean 'label'?)"},
        {"WrongValue", R"({"nodes": [{"id": "a", "type": "GraphTestRelay", "weight": "heavy"}]})",
         "/Graph/nodes/0/weight: found \"heavy\", expected a number"},
        {"NoId", R"({"nodes": [{"type": "GraphTestRelay"}]})", "/Graph/nodes/0: missing \"id\""},
        {"DotInId", R"({"nodes": [{"id": "a.b", "type": "GraphTestRelay"}]})",
         "/Graph/nodes/0/id: a node id is not empty and holds no '.', found \"a.b\""},
        {"SameId", R"({"nodes": [{"id": "a", "type": "GraphTestRelay"}, {"id": "a", "type": "GraphTestWait"}]})",
         "/Graph/nodes/1/id: a second node has the id 'a'"},
        {"Dangling", R"({"nodes": [{"id": "a", "type": "GraphTestRelay"}],
                         "connections": [{"from": "a.Out", "to": "ghost.In"}]})",
         "/Graph/connections/0/to: no node has the id 'ghost'"},
        {"UnknownPort", R"({"nodes": [{"id": "a", "type": "GraphTestRelay"}, {"id": "b", "type": "GraphTestWait"}],
                            "connections": [{"from": "a.Exit", "to": "b.In"}]})",
         "/Graph/connections/0/from: node 'a' (GraphTestRelay) has no output port 'Exit'"},
        {"InputAsSource", R"({"nodes": [{"id": "a", "type": "GraphTestRelay"}, {"id": "b", "type": "GraphTestWait"}],
                              "connections": [{"from": "a.In", "to": "b.In"}]})",
         "/Graph/connections/0/from: node 'a' (GraphTestRelay) has no output port 'In'"},
        {"NumberBeyondList", R"({"nodes": [{"id": "f", "type": "GraphTestFork", "names": ["x"]}, {"id": "b", "type": "GraphTestWait"}],
                                 "connections": [{"from": "f.branch 1", "to": "b.In"}]})",
         "/Graph/connections/0/from: node 'f' (GraphTestFork) has no output port 'branch 1'"},
        {"NoDot", R"({"nodes": [{"id": "a", "type": "GraphTestRelay"}], "connections": [{"from": "a", "to": "a.In"}]})",
         "/Graph/connections/0/from: expected \"node.port\", found \"a\""},
        {"Twice", R"({"nodes": [{"id": "a", "type": "GraphTestRelay"}, {"id": "b", "type": "GraphTestWait"}],
                      "connections": [{"from": "a.Out", "to": "b.In"}, {"from": "a.Out", "to": "b.In"}]})",
         "/Graph/connections/1: a second connection from a.Out to b.In"},
        {"InstantLoop", R"({"nodes": [{"id": "w", "type": "GraphTestWait"}, {"id": "a", "type": "GraphTestRelay"},
                                      {"id": "b", "type": "GraphTestRelay"}],
                            "connections": [{"from": "w.Out", "to": "a.In"}, {"from": "a.Out", "to": "b.In"},
                                            {"from": "b.Out", "to": "a.In"}]})",
         "/Graph/connections/1: the connections loop back without a wait in between (a -> b -> a), which would never end"},
        {"FanOutLoop", R"({"nodes": [{"id": "w", "type": "GraphTestWait"}, {"id": "v", "type": "GraphTestWait"}],
                           "connections": [{"from": "w.Out", "to": "w.In"}, {"from": "w.Out", "to": "v.In"},
                                           {"from": "v.Out", "to": "w.In"}]})",
         "/Graph/connections/1: the connections from w.Out to w and to v both lead back to w, so what the graph has "
         "running doubles each time round"},
        {"StrayKey", R"({"nodes": [], "edges": []})", "/Graph/edges: unknown field 'edges'"},
    };
    // The name of a case is also its file name and its Id, so the cases do not overwrite one
    // another's files.
    for (const auto& c : cases) {
        // Without this the entries of earlier cases would still be there, and both the count of
        // one and Entries()[0] would be about the wrong file.
        rt.GetLog().Clear();
        const std::string file = (content.root() / "Data" / (std::string(c.name) + ".json")).string();
        EXPECT_EQ(Load(c.name, c.graph), nullptr) << c.name;
        ASSERT_EQ(rt.GetLog().Entries().size(), 1u) << c.name;
        const std::string& text = rt.GetLog().Entries()[0].text;
        // rfind with position 0 can match at the very start only, so this asks whether the text
        // begins with the file and a colon.
        ASSERT_EQ(text.rfind(file + ":", 0), 0u) << text;
        const size_t place = file.size() + 1, after = text.find(": ", place);
        EXPECT_TRUE(std::regex_match(text.substr(place, after - place), std::regex("[0-9]+:[0-9]+"))) << text;
        EXPECT_EQ(text.substr(after + 2), c.error) << c.name;
    }
}

TEST_F(NodeGraphs, CodeBuildsGraphsUnderTheSameRules) {
    NodeGraph g;
    auto* a = g.AddNode<GraphTestRelay>("a");
    auto* b = g.AddNode<GraphTestWait>("b");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(g.AddNode<GraphTestWait>("a"), nullptr);
    // A dot would make "node.port" ambiguous, so the id is refused in code as it is in a file.
    EXPECT_EQ(g.AddNode<GraphTestWait>("x.y"), nullptr);
    // A connection runs from an output to an input; two inputs do not fit. Below, the same pair of
    // ports is accepted once and refused the second time.
    EXPECT_FALSE(g.Connect(*a->GetInputPort("In"), *b->GetInputPort("In")));
    EXPECT_TRUE(g.Connect(*a->GetOutputPort("Out"), *b->GetInputPort("In")));
    EXPECT_FALSE(g.Connect(*a->GetOutputPort("Out"), *b->GetInputPort("In")));
    // Connect accepts an instant loop, even of a node with itself; it takes FindInstantLoop to
    // report it. The path repeats its first node at the end, so a node that feeds itself gives a,
    // a. The connection to b plays no part, because b waits.
    EXPECT_TRUE(g.Connect(*a->GetOutputPort("Out"), *a->GetInputPort("In")));
    EXPECT_EQ(g.FindInstantLoop(), (std::vector<std::string>{"a", "a"}));
    // Waiting nodes loop; only an output leading back round twice fans out.
    NodeGraph h;
    auto* w = h.AddNode<GraphTestWait>("w");
    auto* v = h.AddNode<GraphTestWait>("v");
    auto* end = h.AddNode<GraphTestWait>("end");
    ASSERT_TRUE(h.Connect(*w->GetOutputPort("Out"), *v->GetInputPort("In")));
    ASSERT_TRUE(h.Connect(*v->GetOutputPort("Out"), *w->GetInputPort("In")));
    ASSERT_TRUE(h.Connect(*w->GetOutputPort("Out"), *end->GetInputPort("In")));
    // w.Out has two targets, but "end" leads nowhere, so a single run comes back and nothing
    // multiplies.
    EXPECT_FALSE(h.FindFanOutLoop());
    ASSERT_TRUE(h.Connect(*v->GetOutputPort("Out"), *v->GetInputPort("In")));
    const auto fan = h.FindFanOutLoop();
    ASSERT_TRUE(fan);
    // Now v.Out goes to w, which leads back to v, and straight to v itself: both ways return.
    // first and second are these two targets in the order they were connected.
    EXPECT_EQ(fan->node + " " + fan->port + " " + fan->first + " " + fan->second, "v Out w v");
}

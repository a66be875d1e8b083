/*
 * Builds a graph of nodes and directed port connections, searches it for two kinds of harmful
 * loop, and converts it from and to JSON. Loading adds the nodes before making connections, so a
 * connection may name a node from anywhere in the list, and the loop searches run once all
 * connections stand. AddNode and Connect guard the structure and report refusal through their
 * return value; ReadContent turns a broken rule into a ContentError. A link is stored on both of
 * its ports, but the searches and the writer follow outputs alone.
 */
#include "platform/graph/NodeGraph.h"

#include <functional>
#include <map>
#include <set>

#include "platform/content/FieldReader.h"
#include "platform/content/Suggest.h"
#include "platform/graph/FieldWriter.h"
#include "platform/graph/NodeRegistry.h"

namespace platform::graph {

using nlohmann::json;

NodeGraph::~NodeGraph() = default;

// The null test comes first because Accepts is handed the dereferenced node. The returned pointer
// stays good as the list grows, since the vector moves only the owning pointers and not the nodes.
Node* NodeGraph::AddNode(std::unique_ptr<Node> node, std::string id) {
    if (!node || id.empty() || id.find('.') != std::string::npos || FindNode(id) || !Accepts(*node)) return nullptr;
    node->mId = std::move(id);
    node->mGraph = this;
    mNodes.push_back(std::move(node));
    return mNodes.back().get();
}

Node* NodeGraph::FindNode(std::string_view id) const {
    for (auto& node : mNodes)
        if (node->id() == id) return node.get();
    return nullptr;
}

// Both ends are linked together, so searching the output's list is enough to find a duplicate. Two
// nodes may still be connected more than once through different ports.
bool NodeGraph::Connect(NodePort& output, NodePort& input) {
    if (!output.IsOutput() || !input.IsInput()) return false;
    if (output.node().graph() != this || input.node().graph() != this) return false;
    for (NodePort* p : output.GetConnections())
        if (p == &input) return false;
    output.Link(input);
    input.Link(output);
    return true;
}

// Splits at the first '.', which is why node ids may not hold one: "wait.a.b" means port "a.b" of
// node "wait".
NodePort* NodeGraph::FindPort(std::string_view nodeDotPort) const {
    const size_t dot = nodeDotPort.find('.');
    if (dot == std::string_view::npos) return nullptr;
    Node* node = FindNode(nodeDotPort.substr(0, dot));
    return node ? node->GetPort(nodeDotPort.substr(dot + 1)) : nullptr;
}

std::vector<std::string> NodeGraph::FindInstantLoop() const {
    return FindInstantLoop([](const Node& node) { return node.ContinuesAtOnce(); });
}

// A node that does not continue at once is visited but its connections are not followed, so a loop
// through one is not reported. Nodes new to the map read as 0, unvisited. Those in state 2 are
// skipped because the search from them has already ended without a loop.
std::vector<std::string> NodeGraph::FindInstantLoop(const std::function<bool(const Node&)>& continuesAtOnce) const {
    // Depth-first over the connections leaving nodes that pass straight on.
    std::map<const Node*, int> state;  // 1 on the path, 2 done
    std::vector<const Node*> path;
    std::vector<std::string> loop;
    std::function<bool(const Node*)> visit = [&](const Node* node) {
        state[node] = 1;
        path.push_back(node);
        if (continuesAtOnce(*node)) {
            for (NodePort* out : node->Outputs()) {
                for (NodePort* in : out->GetConnections()) {
                    const Node* next = &in->node();
                    // Meeting a node still on the path closes a loop, and only the path from that
                    // node on belongs to it: for a -> b -> c -> b the path is a, b, c and the
                    // result b, c, b. A node connected to itself gives a, a, so a loop found has
                    // at least two entries, which ReadContent relies on.
                    if (state[next] == 1) {
                        bool on = false;
                        for (const Node* n : path) {
                            if (n == next) on = true;
                            if (on) loop.push_back(n->id());
                        }
                        loop.push_back(next->id());
                        return true;
                    }
                    if (state[next] == 0 && visit(next)) return true;
                }
            }
        }
        path.pop_back();
        state[node] = 2;
        return false;
    };
    // A loop need not be reachable from the first node, so each unvisited node starts a search
    // until one finds a loop.
    for (auto& node : mNodes)
        if (state[node.get()] == 0 && visit(node.get())) break;
    return loop;
}

// ContinuesAtOnce plays no part here, because a wait slows the doubling without stopping it: one
// run becomes 2, 4, then 8 after three rounds. Connections are counted per output, so two outputs
// that each lead back once are not reported.
std::optional<NodeGraph::FanOut> NodeGraph::FindFanOutLoop() const {
    // Which nodes each node can reach; a target that reaches back is on a loop with the node.
    std::map<const Node*, std::set<const Node*>> reach;
    for (auto& node : mNodes) {
        std::vector<const Node*> stack{node.get()};
        // Starts empty, without the node itself, so a node appears in its own set only when
        // connections lead back to it. The check below thus also holds for an output connected to
        // its own node.
        auto& seen = reach[node.get()];
        while (!stack.empty()) {
            const Node* at = stack.back();
            stack.pop_back();
            for (NodePort* out : at->Outputs())
                for (NodePort* in : out->GetConnections())
                    if (seen.insert(&in->node()).second) stack.push_back(&in->node());
        }
    }
    for (auto& node : mNodes)
        for (NodePort* out : node->Outputs()) {
            const Node* first = nullptr;
            for (NodePort* in : out->GetConnections()) {
                const Node* next = &in->node();
                if (!reach[next].count(node.get())) continue;
                if (!first) {
                    first = next;
                    continue;
                }
                return FanOut{node->id(), out->fieldName(), first->id(), next->id()};
            }
        }
    return std::nullopt;
}

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& what) { throw ContentError(path, what); }

// The reference points into the JSON and lasts only as long as `object` does. A missing key is
// reported at the object's path, a value of the wrong type at the key's own.
const std::string& StringAt(const json& object, const char* key, const std::string& path) {
    auto it = object.find(key);
    if (it == object.end()) Fail(path, std::string("missing \"") + key + "\"");
    if (!it->is_string()) Fail(path + "/" + key, "expected a string, found " + it->dump());
    return it->get_ref<const std::string&>();
}

}  // namespace

// Adds to whatever the graph already holds, so ids present before the call count as taken.
void NodeGraph::ReadContent(const json& j, const std::string& path, LoadContext& context) {
    if (!j.is_object()) Fail(path, "expected a graph object {\"nodes\": [...], \"connections\": [...]}");
    for (auto& [key, _] : j.items())
        if (key != "nodes" && key != "connections") Fail(path + "/" + key, "unknown field '" + key + "'");

    const std::string nodesPath = path + "/nodes";
    // Stands in for either list when it is left out. It has to outlive `nodes` and `connections`,
    // which are references and may be bound to it.
    const json empty = json::array();
    const json& nodes = j.contains("nodes") ? j["nodes"] : empty;
    if (!nodes.is_array()) Fail(nodesPath, "expected a list of nodes");
    for (size_t i = 0; i < nodes.size(); ++i) {
        const std::string at = nodesPath + "/" + std::to_string(i);
        const json& n = nodes[i];
        if (!n.is_object()) Fail(at, "expected a node object");
        const std::string& id = StringAt(n, "id", at);
        const std::string& typeName = StringAt(n, "type", at);
        const NodeType* type = NodeRegistry::Find(typeName);
        if (!type)
            Fail(at + "/type", "unknown node type '" + typeName + "', expected a registered node type" +
                                   DidYouMean(typeName, NodeRegistry::Names()));
        if (id.empty() || id.find('.') != std::string::npos)
            Fail(at + "/id", "a node id is not empty and holds no '.', found \"" + id + "\"");
        if (FindNode(id)) Fail(at + "/id", "a second node has the id '" + id + "'");
        std::unique_ptr<Node> node = type->make();
        // Accepts is asked here before the fields are read and again inside AddNode, whose result
        // is not looked at below. Its answer must therefore depend on the kind of node and not on
        // field values.
        if (!Accepts(*node)) Fail(at + "/type", "'" + typeName + "' is not a node of a " + GraphTypeName());
        FieldReader reader(n, at, context, {"id", "type"});
        reader.Reserve({"id", "type"});
        reader.SetOwner(typeName);
        type->read(*node, reader);
        reader.Finish();
        // Numbered outputs follow from the fields just read and must exist before the connections
        // are resolved, or portAt would find no such port.
        node->UpdatePorts();
        AddNode(std::move(node), id);
    }

    const std::string connectionsPath = path + "/connections";
    const json& connections = j.contains("connections") ? j["connections"] : empty;
    if (!connections.is_array()) Fail(connectionsPath, "expected a list of connections");
    // Resolves one end of a connection. A port of the wrong direction gets the same message as a
    // missing one.
    auto portAt = [&](const json& c, const char* key, const std::string& at, PortDirection wanted) -> NodePort& {
        const std::string& text = StringAt(c, key, at);
        const std::string where = at + "/" + key;
        const size_t dot = text.find('.');
        if (dot == std::string::npos) Fail(where, "expected \"node.port\", found \"" + text + "\"");
        const std::string nodeId = text.substr(0, dot);
        const std::string portName = text.substr(dot + 1);
        Node* node = FindNode(nodeId);
        if (!node) Fail(where, "no node has the id '" + nodeId + "'");
        NodePort* port = node->GetPort(portName);
        const char* dir = wanted == PortDirection::Output ? "output" : "input";
        if (!port || port->direction() != wanted)
            Fail(where, std::string("node '") + nodeId + "' (" + node->TypeName() + ") has no " + dir + " port '" +
                            portName + "'");
        return *port;
    };
    // Remembers where two nodes were first connected, so a loop error can point at an entry in the
    // list. emplace leaves an existing entry alone, so later connections of the same pair do not
    // replace the index.
    std::map<std::pair<const Node*, const Node*>, size_t> firstConnection;
    for (size_t i = 0; i < connections.size(); ++i) {
        const std::string at = connectionsPath + "/" + std::to_string(i);
        const json& c = connections[i];
        if (!c.is_object()) Fail(at, "expected {\"from\": \"node.port\", \"to\": \"node.port\"}");
        for (auto& [key, _] : c.items())
            if (key != "from" && key != "to") Fail(at + "/" + key, "unknown field '" + key + "'");
        NodePort& from = portAt(c, "from", at, PortDirection::Output);
        NodePort& to = portAt(c, "to", at, PortDirection::Input);
        // portAt has settled the directions and found both nodes in this graph, so a duplicate is
        // the only reason left for Connect to refuse.
        if (!Connect(from, to)) Fail(at, "a second connection from " + from.ToString() + " to " + to.ToString());
        firstConnection.emplace(std::make_pair(&from.node(), &to.node()), i);
    }

    // Comes before the instant-loop search, so a graph with both problems gets this message.
    if (const std::optional<FanOut> fan = FindFanOutLoop()) {
        auto it = firstConnection.find({FindNode(fan->node), FindNode(fan->second)});
        Fail(connectionsPath + "/" + std::to_string(it != firstConnection.end() ? it->second : 0),
             "the connections from " + fan->node + "." + fan->port + " to " + fan->first + " and to " + fan->second +
                 " both lead back to " + fan->node + ", so what the graph has running doubles each time round");
    }
    const std::vector<std::string> loop = FindInstantLoop();
    if (!loop.empty()) {
        std::string chain;
        for (const auto& id : loop) chain += (chain.empty() ? "" : " -> ") + id;
        size_t index = 0;
        // The error is placed at the loop's first step: for b -> c -> b, the first connection from
        // b to c.
        auto it = firstConnection.find({FindNode(loop[0]), FindNode(loop[1])});
        if (it != firstConnection.end()) index = it->second;
        Fail(connectionsPath + "/" + std::to_string(index),
             "the connections loop back without a wait in between (" + chain + "), which would never end");
    }
}

// The ordered JSON type keeps insertion order, so "id" and "type" lead each node and the fields
// follow in the writer's order.
nlohmann::ordered_json NodeGraph::ToJson() const {
    using ojson = nlohmann::ordered_json;
    ojson nodes = ojson::array();
    ojson connections = ojson::array();
    for (auto& node : mNodes) {
        ojson n = ojson::object();
        n["id"] = node->id();
        n["type"] = node->TypeName();
        if (const NodeType* type = NodeRegistry::Of(*node)) {
            FieldWriter writer;
            type->write(*node, writer);
            for (auto& [key, value] : writer.result().items()) n[key] = value;
        }
        nodes.push_back(std::move(n));
        // Connections come out grouped by source node, which may differ from the order they were
        // loaded in. Those of one output keep their order, and that is the order in which they are
        // followed.
        for (NodePort* out : node->Outputs())
            for (NodePort* in : out->GetConnections())
                connections.push_back(ojson{{"from", out->ToString()}, {"to", in->ToString()}});
    }
    return ojson{{"nodes", std::move(nodes)}, {"connections", std::move(connections)}};
}

}  // namespace platform::graph

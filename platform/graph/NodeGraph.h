// NodeGraph: an ordered list of nodes and the connections between their ports. The node list
// keeps the order in which nodes were added (the file's order); each output keeps its
// connections in the order they were made. Graph kinds derive from it and say which nodes
// they accept.
//
// Stored as JSON a designer can read and diff:
//   {"nodes": [{"id": "wait", "type": "TimerNode", "_WaitTime": 2}, ...],
//    "connections": [{"from": "start.Exit", "to": "wait.Enter"}, ...]}
// A node's fields sit beside its "id" and "type"; a field left out keeps its default. A broken
// graph (unknown node type, field or port, a dangling or duplicate connection, a loop of nodes
// that pass straight on) throws ContentError with the JSON path, so the file loads nothing.
#pragma once

#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/graph/Node.h"

namespace platform {
class LoadContext;
}

namespace platform::graph {

class NodeGraph {
public:
    NodeGraph() = default;
    virtual ~NodeGraph();
    NodeGraph(const NodeGraph&) = delete;
    NodeGraph& operator=(const NodeGraph&) = delete;

    const std::vector<std::unique_ptr<Node>>& nodes() const { return mNodes; }
    // Adds the node at the end of the list; nullptr (and the node dropped) when the id is empty,
    // holds '.', is taken, or the graph does not accept the node.
    Node* AddNode(std::unique_ptr<Node> node, std::string id);
    template <class T>
    T* AddNode(std::string id) {
        return static_cast<T*>(AddNode(std::make_unique<T>(), std::move(id)));
    }
    Node* FindNode(std::string_view id) const;
    // Output to input of two nodes of this graph, once; false otherwise.
    bool Connect(NodePort& output, NodePort& input);
    // "node.port" form; nullptr when the node or port is not there.
    NodePort* FindPort(std::string_view nodeDotPort) const;

    // A loop of nodes that pass entry straight on (ids, first repeated last); empty when none.
    // `continuesAtOnce` overrides the nodes' own answer (a checker that knows more, such as
    // which scene objects exist).
    std::vector<std::string> FindInstantLoop() const;
    std::vector<std::string> FindInstantLoop(const std::function<bool(const Node&)>& continuesAtOnce) const;

    // An output whose connections lead back round into its own node more than once: each time
    // round, what runs doubles. {node, output port, first target, second target}; empty when none.
    struct FanOut {
        std::string node, port, first, second;
    };
    std::optional<FanOut> FindFanOutLoop() const;

    virtual const char* GraphTypeName() const { return "NodeGraph"; }
    virtual bool Accepts(const Node&) const { return true; }

    void ReadContent(const nlohmann::json& j, const std::string& path, LoadContext& context);
    nlohmann::ordered_json ToJson() const;

private:
    std::vector<std::unique_ptr<Node>> mNodes;
};

}  // namespace platform::graph

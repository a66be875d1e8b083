// NodePort: one named input or output of a graph node. An output keeps its connections in the
// order they were made, and that order is the order in which the graph's users follow them.
// Dynamic ports are numbered outputs a node makes from its own fields ("triggerExits 0").
#pragma once

#include <string>
#include <vector>

namespace platform::graph {

class Node;

enum class PortDirection { Input, Output };

class NodePort {
public:
    NodePort(Node& node, std::string name, PortDirection direction, bool dynamic)
        : mNode(node), mName(std::move(name)), mDirection(direction), mDynamic(dynamic) {}
    NodePort(const NodePort&) = delete;
    NodePort& operator=(const NodePort&) = delete;

    const std::string& fieldName() const { return mName; }
    PortDirection direction() const { return mDirection; }
    bool IsInput() const { return mDirection == PortDirection::Input; }
    bool IsOutput() const { return mDirection == PortDirection::Output; }
    bool IsDynamic() const { return mDynamic; }
    Node& node() const { return mNode; }

    bool IsConnected() const { return !mConnections.empty(); }
    int ConnectionCount() const { return static_cast<int>(mConnections.size()); }
    // The port at the other end of connection i, or nullptr when out of range.
    NodePort* GetConnection(int i) const;
    const std::vector<NodePort*>& GetConnections() const { return mConnections; }

    // "nodeId.portName", the form connections are written in.
    std::string ToString() const;

private:
    friend class Node;
    friend class NodeGraph;
    void Link(NodePort& other) { mConnections.push_back(&other); }
    void Unlink(NodePort& other);
    void UnlinkAll();

    Node& mNode;
    std::string mName;
    PortDirection mDirection;
    bool mDynamic;
    std::vector<NodePort*> mConnections;
};

}  // namespace platform::graph

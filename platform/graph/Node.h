// Node: one step of a node graph, with named input and output ports. A node type declares its
// fixed ports in its constructor and its author-set fields once, in Fields(), and registers
// with CABIN_REGISTER_NODE; numbered outputs that follow a field (one per list entry) are made
// in UpdatePorts(), which the loader calls after reading the fields.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graph/NodePort.h"

namespace platform::graph {

class NodeGraph;

class Node {
public:
    Node() = default;
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Unique within its graph; never contains '.'.
    const std::string& id() const { return mId; }
    NodeGraph* graph() const { return mGraph; }
    // The registered type name, or "Node" for an unregistered class.
    const char* TypeName() const;

    NodePort* GetInputPort(std::string_view name) const;
    NodePort* GetOutputPort(std::string_view name) const;
    NodePort* GetPort(std::string_view name) const;
    // Every port, fixed ones first in declaration order, then the dynamic ones.
    std::vector<NodePort*> Ports() const;
    std::vector<NodePort*> Outputs() const;

    // True when entering the node passes straight on to its outputs within the same call (no
    // timer, wait or movement in between). A loop made only of such nodes would never end, so
    // the loader refuses it.
    virtual bool ContinuesAtOnce() const { return false; }
    // Makes the numbered outputs that follow the node's fields; keeps existing ones and their
    // connections where they still apply.
    virtual void UpdatePorts() {}

    template <class V>
    void Fields(V&) {}

protected:
    NodePort& AddInput(std::string name);
    NodePort& AddOutput(std::string name);
    // Makes outputs prefix + "0" ... prefix + (count - 1); drops numbered ones beyond count.
    void SetDynamicOutputs(const std::string& prefix, size_t count);

private:
    friend class NodeGraph;
    NodePort& Add(std::string name, PortDirection direction, bool dynamic);

    std::string mId;
    NodeGraph* mGraph = nullptr;
    std::vector<std::unique_ptr<NodePort>> mPorts;
};

}  // namespace platform::graph

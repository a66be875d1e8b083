/*
 * Looks up, adds and removes the ports of a node. The ports sit behind unique_ptr in one list, so
 * their addresses hold while the list grows; connections depend on that, as they are raw pointers
 * between ports.
 */
#include "platform/graph/Node.h"

#include <typeinfo>

#include "platform/graph/NodeRegistry.h"

namespace platform::graph {

// Each port leaves its partners' lists first, so nodes that live longer, even while a whole graph
// is being destroyed, hold no pointer to a freed port.
Node::~Node() {
    for (auto& port : mPorts) port->UnlinkAll();
}

const char* Node::TypeName() const {
    const NodeType* type = NodeRegistry::Of(*this);
    return type ? type->name.c_str() : "Node";
}

NodePort* Node::GetInputPort(std::string_view name) const {
    NodePort* port = GetPort(name);
    return port && port->IsInput() ? port : nullptr;
}

NodePort* Node::GetOutputPort(std::string_view name) const {
    NodePort* port = GetPort(name);
    return port && port->IsOutput() ? port : nullptr;
}

NodePort* Node::GetPort(std::string_view name) const {
    for (auto& port : mPorts)
        if (port->fieldName() == name) return port.get();
    return nullptr;
}

std::vector<NodePort*> Node::Ports() const {
    std::vector<NodePort*> out;
    for (auto& port : mPorts) out.push_back(port.get());
    return out;
}

std::vector<NodePort*> Node::Outputs() const {
    std::vector<NodePort*> out;
    for (auto& port : mPorts)
        if (port->IsOutput()) out.push_back(port.get());
    return out;
}

NodePort& Node::AddInput(std::string name) { return Add(std::move(name), PortDirection::Input, false); }
NodePort& Node::AddOutput(std::string name) { return Add(std::move(name), PortDirection::Output, false); }

NodePort& Node::Add(std::string name, PortDirection direction, bool dynamic) {
    mPorts.push_back(std::make_unique<NodePort>(*this, std::move(name), direction, dynamic));
    return *mPorts.back();
}

// Keeps the first count dynamic ports with the prefix, in list order, and numbers new ones from
// there. With "out0" to "out2" present, count 2 removes "out2" and count 4 adds "out3".
void Node::SetDynamicOutputs(const std::string& prefix, size_t count) {
    size_t have = 0;
    for (auto it = mPorts.begin(); it != mPorts.end();) {
        NodePort& port = **it;
        if (port.IsDynamic() && port.fieldName().rfind(prefix, 0) == 0) {
            if (have >= count) {
                // Erasing a port does not unlink it, so its partners must drop their pointers
                // first.
                port.UnlinkAll();
                it = mPorts.erase(it);
                continue;
            }
            ++have;
        }
        ++it;
    }
    for (size_t i = have; i < count; ++i) Add(prefix + std::to_string(i), PortDirection::Output, true);
}

}  // namespace platform::graph

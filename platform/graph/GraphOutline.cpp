/*
 * Turns a graph into text in two stages: a depth-first walk over output connections fixes the node
 * order, then each node is printed with its changed fields and one line per output. ChangedFields
 * finds those fields by writing the node and a newly made one of the same type through the same
 * write function, and Value spells each one that differs.
 */
#include "platform/graph/GraphOutline.h"

#include <functional>
#include <set>
#include <sstream>

#include "platform/graph/FieldWriter.h"
#include "platform/graph/NodeGraph.h"
#include "platform/graph/NodeRegistry.h"

namespace platform::graph {

namespace {

using ojson = nlohmann::ordered_json;

// Asset references read as their path; everything else as compact JSON.
std::string Value(const ojson& v) {
    if (v.is_object() && v.size() == 1 && v.contains("asset") && v["asset"].is_string())
        return v["asset"].get<std::string>();
    if (v.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Value(v[i]);
        return out + "]";
    }
    // A stream keeps six significant digits, so a float 0.1, held in JSON as the double
    // 0.10000000149, reads as 0.1. ChangedFields compares the full values, not this text.
    if (v.is_number_float()) {
        std::ostringstream s;
        s << v.get<double>();
        return s.str();
    }
    return v.dump();
}

std::string ChangedFields(const Node& node) {
    const NodeType* type = NodeRegistry::Of(node);
    if (!type) return "";
    FieldWriter now, fresh;
    type->write(const_cast<Node&>(node), now);
    std::unique_ptr<Node> defaults = type->make();
    type->write(*defaults, fresh);
    std::string out;
    for (auto& [key, value] : now.result().items()) {
        auto it = fresh.result().find(key);
        // A key the fresh node did not write counts as changed too.
        if (it != fresh.result().end() && *it == value) continue;
        out += "  " + key + "=" + Value(value);
    }
    return out;
}

}  // namespace

std::string OutlineGraph(const NodeGraph& graph, const std::string& indent) {
    std::set<const Node*> entered;  // nodes something leads into
    for (auto& node : graph.nodes())
        for (NodePort* out : node->Outputs())
            for (NodePort* in : out->GetConnections()) entered.insert(&in->node());

    std::vector<const Node*> order;
    std::set<const Node*> seen;
    std::function<void(const Node*)> visit = [&](const Node* node) {
        // Marking the node before following its outputs is what ends the recursion on a loop, and
        // it lists a node reached by two routes once.
        if (!seen.insert(node).second) return;
        order.push_back(node);
        for (NodePort* out : node->Outputs())
            for (NodePort* in : out->GetConnections()) visit(&in->node());
    };
    for (auto& node : graph.nodes())
        if (!entered.count(node.get())) visit(node.get());
    for (auto& node : graph.nodes()) visit(node.get());  // loops nothing leads into

    std::string text;
    for (const Node* node : order) {
        text += indent + node->id() + ": " + node->TypeName() + ChangedFields(*node) + "\n";
        for (NodePort* out : node->Outputs()) {
            std::string targets;
            for (NodePort* in : out->GetConnections()) {
                targets += targets.empty() ? "" : ", ";
                targets += in->node().id();
                // The input is named only when the node has more than one.
                int inputs = 0;
                // IsInput() adds 0 or 1, so a target with inputs Enter and Stop prints as
                // "door.Stop", and one with a single input as "door".
                for (NodePort* p : in->node().Ports()) inputs += p->IsInput();
                if (inputs > 1) targets += "." + in->fieldName();
            }
            text += indent + "  " + out->fieldName() + " -> " + (targets.empty() ? "(nothing)" : targets) + "\n";
        }
    }
    return text;
}

}  // namespace platform::graph

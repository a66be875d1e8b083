/*
 * Keeps the map's position as a pointer to one node and hands each step to that node. Initialise
 * finds and enters the start node, Continue forwards to whichever node is current, and Reset
 * clears the position before starting over.
 */
#include "triggers/TriggerMapGraph.h"

#include "data/DebugUtils.h"

void TriggerMapGraph::Initialise() {
    if (Current) return;
    ITriggerMapNode* start = nullptr;
    for (auto& node : nodes()) {
        auto* mapNode = dynamic_cast<ITriggerMapNode*>(node.get());
        DebugUtils::AssertMessage(mapNode != nullptr, "Nodes in trigger map graphs must be trigger map nodes");
        if (mapNode && mapNode->GetNodeType() == ITriggerMapNode::NodeType::StartNode) {
            start = mapNode;
            break;
        }
    }
    if (!start) return;
    // Set before OnEnter, because the start node's MoveNext refuses to go on unless it is Current.
    Current = start;
    start->OnEnter();
}

void TriggerMapGraph::Continue() {
    if (Current) Current->MoveNext();
}

void TriggerMapGraph::Reset() {
    Current = nullptr;
    Initialise();
}

ITriggerMapNode* TriggerMapGraph::FirstNodeOfType(ITriggerMapNode::NodeType type) const {
    for (auto& node : nodes())
        if (auto* mapNode = dynamic_cast<ITriggerMapNode*>(node.get()); mapNode && mapNode->GetNodeType() == type)
            return mapNode;
    return nullptr;
}

bool TriggerMapGraph::Accepts(const platform::graph::Node& node) const {
    return dynamic_cast<const ITriggerMapNode*>(&node) != nullptr;
}

/*
 * Enters a graph at its first node of a given type and lets the current node be moved on from
 * outside.
 */
#include "triggers/TriggerBehaviourGraph.h"

void TriggerBehaviourGraph::Continue() {
    if (Current) Current->MoveNext();
}

void TriggerBehaviourGraph::Initialise(const std::string& id, ITriggerNode::NodeType type) {
    SetId(id);
    for (auto& node : nodes()) {
        auto* trigger = dynamic_cast<ITriggerNode*>(node.get());
        if (!trigger || trigger->GetNodeType() != type) continue;
        // Set before OnEnter, which may run on through further nodes before it returns.
        Current = trigger;
        trigger->OnEnter();
        return;
    }
}

bool TriggerBehaviourGraph::Accepts(const platform::graph::Node& node) const {
    return dynamic_cast<const ITriggerNode*>(&node) != nullptr;
}

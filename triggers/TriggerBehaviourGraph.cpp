/*
 * Starts a graph at its start or shut-down node and limits how nodes are entered. BeginEntry keeps
 * two counts, the current nesting and the entries in this frame; passing either limit halts the
 * graph.
 */
#include "triggers/TriggerBehaviourGraph.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

void TriggerBehaviourGraph::Continue() {
    if (Current) Current->MoveNext();
}

void TriggerBehaviourGraph::Initialise(const std::string& id, ITriggerNode::NodeType type) {
    SetId(id);
    // Cleared before OnEnter, so a halt from an earlier run does not refuse this run's entries.
    mHalted = false;
    for (auto& node : nodes()) {
        auto* trigger = dynamic_cast<ITriggerNode*>(node.get());
        if (!trigger || trigger->GetNodeType() != type) continue;
        Current = trigger;
        trigger->OnEnter();
        return;
    }
}

bool TriggerBehaviourGraph::Accepts(const platform::graph::Node& node) const {
    return dynamic_cast<const ITriggerNode*>(&node) != nullptr;
}

bool TriggerBehaviourGraph::BeginEntry(const std::string& nodeId) {
    if (mHalted) return false;
    const int64_t frame = platform::Time::frameCount();
    if (frame != mEntriesFrame) {
        mEntriesFrame = frame;
        mEntriesThisFrame = 0;
    }
    // A refused entry leaves mDepth unchanged, so EndEntry belongs only after a true result.
    if (mDepth >= cMostNested) {
        Halt("node '" + nodeId + "' was entered " + std::to_string(cMostNested) +
             " deep without a wait: its connections loop through a node that went straight on");
        return false;
    }
    // The 256th entry in a frame still passes and the 257th halts the graph.
    if (++mEntriesThisFrame > cMostEntriesPerFrame) {
        Halt("more than " + std::to_string(cMostEntriesPerFrame) + " nodes were entered in one frame (the last '" + nodeId +
             "'): its connections fan out into a loop, so what it has pending grows each time round");
        return false;
    }
    ++mDepth;
    return true;
}

void TriggerBehaviourGraph::Halt(const std::string& why) {
    mHalted = true;
    platform::Log::Error("Trigger graph '" + mId + "' stopped: " + why + ".");
}

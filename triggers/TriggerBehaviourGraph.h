// TriggerBehaviourGraph: the steps of one scare. A start node leads into chains of effect
// nodes, timers and visibility waits, each ending in an end node that reports the trigger
// finished; a shut-down node leads into the chain run when active triggers are shut down.
// The graph is a shared asset of its trigger record: entering a node is synchronous, and
// nodes that wait continue later from timers, routines or visibility checks.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/EnumNames.h"
#include "platform/graph/NodeGraph.h"

class ITriggerNode {
public:
    enum class NodeType { StartNode = 0, BehaviourNode = 1, ShutDownNode = 2, EndNode = 3 };

    virtual ~ITriggerNode() = default;
    virtual void OnEnter() = 0;
    virtual void MoveNext() = 0;
    virtual NodeType GetNodeType() const = 0;
};

CABIN_ENUM_NAMES(ITriggerNode::NodeType, {ITriggerNode::NodeType::StartNode, "StartNode"},
                 {ITriggerNode::NodeType::BehaviourNode, "BehaviourNode"},
                 {ITriggerNode::NodeType::ShutDownNode, "ShutDownNode"}, {ITriggerNode::NodeType::EndNode, "EndNode"});

class TriggerBehaviourGraph : public platform::graph::NodeGraph {
public:
    ITriggerNode* Current = nullptr;

    const std::string& Id() const { return mId; }
    void SetId(std::string id) { mId = std::move(id); }

    void Continue();
    // Sets the id, makes the first node of the type (in list order) Current and enters it;
    // nothing when the graph has none.
    void Initialise(const std::string& id, ITriggerNode::NodeType type);

    const char* GraphTypeName() const override { return "TriggerBehaviourGraph"; }
    bool Accepts(const platform::graph::Node& node) const override;

    // Content that would never end is stopped here with one error: a chain entered deeper and
    // deeper without waiting (a loop through a node that could not wait), or more entries in
    // one frame than any scare makes (a loop that fans out, its waits doubling). The graph
    // then enters nothing more until it is initialised again. Pair with EndEntry.
    static constexpr int cMostNested = 64;
    static constexpr int cMostEntriesPerFrame = 256;
    bool BeginEntry(const std::string& nodeId);
    void EndEntry() { --mDepth; }
    bool Halted() const { return mHalted; }

private:
    void Halt(const std::string& why);

    std::string mId;
    int mDepth = 0;
    int64_t mEntriesFrame = -1;
    int mEntriesThisFrame = 0;
    bool mHalted = false;
};

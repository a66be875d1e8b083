// TriggerMapGraph: which triggers the Director may use, act by act. The map starts at its
// start node; a scenario node offers the opening triggers and branches on the one picked; each
// act offers its triggers; Continue() moves one act on (the game does so per key found). Auto
// trigger nodes fire their triggers when the map reaches them. The map is a shared asset of
// its record: Current persists across states until Reset().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/EnumNames.h"
#include "platform/core/Event.h"
#include "platform/graph/NodeGraph.h"

class TriggerData;

class ITriggerMapNode {
public:
    enum class NodeType { StartNode = 0, ActNode = 1, ScenarioNode = 2, EndNode = 3, AutoNode = 4, BaseNode = 5 };

    virtual ~ITriggerMapNode() = default;
    virtual void OnEnter() = 0;
    virtual void MoveNext() = 0;
    virtual NodeType GetNodeType() const { return NodeType::BaseNode; }
    virtual bool IsTriggerCollection() const { return false; }
};

class ITriggerCollectionMapNode : public virtual ITriggerMapNode {
public:
    virtual std::vector<std::shared_ptr<TriggerData>> GetTriggers() const = 0;
    virtual bool PreservePreviousTriggers() const = 0;
    bool IsTriggerCollection() const override { return true; }
};

class IAutoTriggerNode : public virtual ITriggerMapNode {
public:
    virtual std::vector<std::shared_ptr<TriggerData>> GetTriggers() const = 0;
};

CABIN_ENUM_NAMES(ITriggerMapNode::NodeType, {ITriggerMapNode::NodeType::StartNode, "StartNode"},
                 {ITriggerMapNode::NodeType::ActNode, "ActNode"}, {ITriggerMapNode::NodeType::ScenarioNode, "ScenarioNode"},
                 {ITriggerMapNode::NodeType::EndNode, "EndNode"}, {ITriggerMapNode::NodeType::AutoNode, "AutoNode"},
                 {ITriggerMapNode::NodeType::BaseNode, "BaseNode"});

class TriggerMapGraph : public platform::graph::NodeGraph {
public:
    ITriggerMapNode* Current = nullptr;
    // Raised by auto-trigger nodes, once per trigger id, during the traversal that reached them.
    platform::Event<const std::string&> OnAutoTriggerActivated;

    const std::string& Id() const { return mId; }
    void SetId(std::string id) { mId = std::move(id); }

    // Enters the first start node, once; later calls do nothing until Reset().
    void Initialise();
    void Continue();
    void Reset();

    // The first node of the type in list order, or nullptr.
    ITriggerMapNode* FirstNodeOfType(ITriggerMapNode::NodeType type) const;

    const char* GraphTypeName() const override { return "TriggerMapGraph"; }
    bool Accepts(const platform::graph::Node& node) const override;

private:
    std::string mId;
};

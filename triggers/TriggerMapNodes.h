// The nodes of trigger maps. Ports carry no values; they only say where the map goes next.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graph/Node.h"
#include "triggers/TriggerMapGraph.h"

class TriggerMapNode : public platform::graph::Node, public virtual ITriggerMapNode {
public:
    static constexpr const char* cEnter = "Enter";
    static constexpr const char* cExit = "Exit";

    TriggerMapGraph* Graph() const { return static_cast<TriggerMapGraph*>(graph()); }

protected:
    void BecomeCurrent();
    // Enters every connected node in connection order; false (after "Node isn't connected")
    // when the output has none.
    bool EnterConnected(const platform::graph::NodePort& output);
};

// An act's base: becomes Current on entry; MoveNext enters what follows on Exit.
class TriggerMapNodeBase : public TriggerMapNode {
public:
    std::vector<std::shared_ptr<TriggerData>> triggers;

    TriggerMapNodeBase();
    template <class V>
    void Fields(V& v) {
        v("triggers", triggers);
    }
    void OnEnter() override { BecomeCurrent(); }
    void MoveNext() override;
};

class ActNode : public TriggerMapNodeBase, public ITriggerCollectionMapNode {
public:
    bool IsFinalAct = false;
    bool _PreservePreviousTriggers = false;

    template <class V>
    void Fields(V& v) {
        TriggerMapNodeBase::Fields(v);
        v("IsFinalAct", IsFinalAct);
        v("PreservePreviousTriggers", _PreservePreviousTriggers);
    }
    NodeType GetNodeType() const override { return NodeType::ActNode; }
    std::vector<std::shared_ptr<TriggerData>> GetTriggers() const override { return triggers; }
    bool PreservePreviousTriggers() const override { return _PreservePreviousTriggers; }
    void OnEnter() override { TriggerMapNodeBase::OnEnter(); }
    void MoveNext() override { TriggerMapNodeBase::MoveNext(); }
};

// Offers the opening triggers; the Director's pick chooses the exit "triggerExits <index>".
class ScenarioNode : public TriggerMapNode, public ITriggerCollectionMapNode {
public:
    static constexpr const char* cExitPrefix = "triggerExits ";

    std::vector<std::shared_ptr<TriggerData>> triggerExits;

    ScenarioNode();
    template <class V>
    void Fields(V& v) {
        v("triggerExits", triggerExits);
    }
    void UpdatePorts() override;

    NodeType GetNodeType() const override { return NodeType::ScenarioNode; }
    std::vector<std::shared_ptr<TriggerData>> GetTriggers() const override { return triggerExits; }
    bool PreservePreviousTriggers() const override { return false; }
    bool IsFinalAct() const { return false; }
    const std::string& ChosenScenario() const { return mScenario; }

    void OnEnter() override { BecomeCurrent(); }
    void ChooseScenario(const std::string& triggerId);
    void MoveNext() override;

private:
    std::string mScenario;
};

class MapStartNode : public TriggerMapNode {
public:
    MapStartNode();
    NodeType GetNodeType() const override { return NodeType::StartNode; }
    void OnEnter() override { MoveNext(); }
    void MoveNext() override;
    bool ContinuesAtOnce() const override { return true; }
};

class MapEndNode : public TriggerMapNode {
public:
    MapEndNode();
    NodeType GetNodeType() const override { return NodeType::EndNode; }
    void OnEnter() override;
    void MoveNext() override {}
};

// Fires its triggers through the map's OnAutoTriggerActivated; does not become Current.
class AutoTriggerNode : public TriggerMapNode, public IAutoTriggerNode {
public:
    std::vector<std::shared_ptr<TriggerData>> triggers;

    AutoTriggerNode();
    template <class V>
    void Fields(V& v) {
        v("triggers", triggers);
    }
    NodeType GetNodeType() const override { return NodeType::AutoNode; }
    std::vector<std::shared_ptr<TriggerData>> GetTriggers() const override { return triggers; }
    void OnEnter() override;
    void MoveNext() override {}
};

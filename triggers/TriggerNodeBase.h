// The nodes of behaviour graphs. TriggerGraphNode is what every one of them shares (its graph,
// and entering the nodes on an output); TriggerNodeBase is the base of every effect node: input
// "Enter", output "Exit", and on entry it becomes the graph's Current.
#pragma once

#include <string>

#include "platform/graph/Node.h"
#include "triggers/TriggerBehaviourGraph.h"

class TriggerController;
class TriggerObject;

class TriggerGraphNode : public platform::graph::Node, public ITriggerNode {
public:
    static constexpr const char* cEnter = "Enter";
    static constexpr const char* cExit = "Exit";

    TriggerBehaviourGraph* Graph() const { return static_cast<TriggerBehaviourGraph*>(graph()); }

protected:
    void BecomeCurrent();
    // Enters every node connected to the output, in connection order; a connected node that is
    // not a trigger node is skipped with a warning.
    void EnterConnected(const platform::graph::NodePort& output);
    // The registered trigger object, or nullptr (silently).
    static TriggerObject* FindObject(const std::string& id);
};

class TriggerNodeBase : public TriggerGraphNode {
public:
    TriggerNodeBase();

    void OnEnter() override { BecomeCurrent(); }
    // Continues along Exit; an unconnected Exit ends the branch silently.
    void MoveNext() override;
    NodeType GetNodeType() const override { return NodeType::BehaviourNode; }
    bool ContinuesAtOnce() const override { return true; }
};

// Leads into the trigger's chains; OnEnter continues at once, and only while it is Current.
class StartNode : public TriggerGraphNode {
public:
    StartNode();
    void OnEnter() override { MoveNext(); }
    void MoveNext() override;
    NodeType GetNodeType() const override { return NodeType::StartNode; }
    bool ContinuesAtOnce() const override { return true; }
};

// As the start node, for the chain run when the active triggers are shut down.
class ShutDownNode : public StartNode {
public:
    NodeType GetNodeType() const override { return NodeType::ShutDownNode; }
};

// Reports the trigger finished, by its record's Name.
class EndNode : public TriggerGraphNode {
public:
    EndNode();
    void OnEnter() override;
    void MoveNext() override {}
    NodeType GetNodeType() const override { return NodeType::EndNode; }
};

class TimerNode : public TriggerNodeBase {
public:
    float _WaitTime = 2.0f;  // seconds

    template <class V>
    void Fields(V& v) {
        v("_WaitTime", _WaitTime);
    }
    void OnEnter() override;
    bool ContinuesAtOnce() const override { return false; }
};

// Waits until the trigger object's renderer is out of every camera's view (or, with
// WaitForInView, in view), then continues.
class WaitForOutOfView : public TriggerNodeBase {
public:
    std::string SceneObjId;
    bool WaitForInView = false;

    template <class V>
    void Fields(V& v) {
        v("SceneObjId", SceneObjId);
        v("WaitForInView", WaitForInView);
    }
    void OnEnter() override;
    bool ContinuesAtOnce() const override { return false; }
};

// Puts the trigger object's root back where it was when the object was created.
class ResetNode : public TriggerNodeBase {
public:
    std::string ObjectId;

    template <class V>
    void Fields(V& v) {
        v("ObjectId", ObjectId);
    }
    void OnEnter() override;
};

/*
 * Walks a behaviour graph by having each node enter the nodes connected to its exit. Nodes that
 * finish at once recurse straight into the next, while timer and view nodes return after handing
 * over a callback that calls MoveNext later. Scene objects and timers are reached through the
 * current TriggerController, so without one these nodes can't act. An end node closes a branch by
 * reporting the trigger's name.
 */
#include "triggers/TriggerNodeBase.h"

#include "data/TelvoDataHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/graph/NodeRegistry.h"
#include "triggers/TriggerController.h"
#include "triggers/TriggerData.h"
#include "triggers/TriggerObject.h"
#include "triggers/TriggerObjectReferenceManager.h"
#include "triggers/TriggerTimerController.h"

CABIN_REGISTER_NODE(TriggerNodeBase);
CABIN_REGISTER_NODE(StartNode);
CABIN_REGISTER_NODE(ShutDownNode);
CABIN_REGISTER_NODE(EndNode);
CABIN_REGISTER_NODE(TimerNode);
CABIN_REGISTER_NODE(WaitForOutOfView);
CABIN_REGISTER_NODE(ResetNode);

namespace Log = platform::Log;

void TriggerGraphNode::BecomeCurrent() {
    if (TriggerBehaviourGraph* g = Graph()) g->Current = this;
}

void TriggerGraphNode::EnterConnected(const platform::graph::NodePort& output) {
    // A copy: entering a node may change nothing here, but keep the walk independent of it.
    const auto connections = output.GetConnections();
    // Branches run one after another, not side by side: with outputs to A and B, everything A
    // reaches without waiting runs before B is entered.
    for (platform::graph::NodePort* input : connections) {
        auto* next = dynamic_cast<ITriggerNode*>(&input->node());
        if (!next) {
            Log::Warning("unspecified trigger node on port " + input->ToString());
            continue;
        }
        TriggerBehaviourGraph* graph = Graph();
        // A refused entry ends the whole walk, so the remaining connections aren't entered either.
        // Each accepted entry is matched by EndEntry once OnEnter returns; the pairs nest, because
        // OnEnter may walk further.
        if (graph && !graph->BeginEntry(input->node().id())) return;
        next->OnEnter();
        if (graph) graph->EndEntry();
    }
}

TriggerObject* TriggerGraphNode::FindObject(const std::string& id) {
    TriggerController* controller = TriggerController::Get();
    TriggerObjectReferenceManager* objects = controller ? controller->ObjectReferenceManager() : nullptr;
    return objects ? objects->GetSceneObjectById(id) : nullptr;
}

TriggerNodeBase::TriggerNodeBase() {
    AddInput(cEnter);
    AddOutput(cExit);
}

void TriggerNodeBase::MoveNext() {
    const platform::graph::NodePort* exit = GetOutputPort(cExit);
    if (!exit || !exit->IsConnected()) return;
    EnterConnected(*exit);
}

StartNode::StartNode() { AddOutput(cExit); }

void StartNode::MoveNext() {
    // OnEnter doesn't make this node Current, so whoever enters it must have done so beforehand,
    // or the chain stops here with a warning. ShutDownNode inherits the same condition.
    if (!Graph() || Graph()->Current != this) {
        Log::Warning("Node isn't active");
        return;
    }
    const platform::graph::NodePort* exit = GetOutputPort(cExit);
    if (!exit->IsConnected()) {
        Log::Warning("Node isn't connected");
        return;
    }
    EnterConnected(*exit);
}

EndNode::EndNode() { AddInput(cEnter); }

void EndNode::OnEnter() {
    TriggerController* controller = TriggerController::Get();
    if (!Graph() || !controller) return;
    // The graph's id must match its record's id, as the name to report is found through it; with
    // no record nothing is sent.
    auto record = TelvoDataHandler::GetDataById<TriggerData>(TelvoDataHandler::DataType::Trigger, Graph()->Id());
    if (record) controller->TriggerComplete(record->Name);
}

void TimerNode::OnEnter() {
    BecomeCurrent();
    TriggerTimerController* timers = TriggerTimerController::Current();
    if (!timers) return;
    // The callback holds a plain pointer to this node, so the node must outlive the timer or the
    // timer must be stopped first.
    timers->SetTimer([this] { MoveNext(); }, _WaitTime);
}

void WaitForOutOfView::OnEnter() {
    BecomeCurrent();
    TriggerObject* object = FindObject(SceneObjId);
    if (!object) {
        Log::Warning("Cannot find trigger object called " + SceneObjId);
        // Without the object there is nothing to wait on, so the branch ends here; ResetNode, by
        // contrast, warns and goes on.
        return;
    }
    auto next = [this] { MoveNext(); };
    if (WaitForInView)
        object->SetUpInViewEvent(next);
    else
        object->SetUpOutOfViewEvent(next);
}

void ResetNode::OnEnter() {
    BecomeCurrent();
    if (TriggerObject* object = FindObject(ObjectId)) {
        platform::GameObject* root = object->GetRoot();
        root->transform().SetPositionAndRotation(object->initialPosition(), object->initialRotation());
    } else {
        Log::Warning("Cannot find trigger object called " + ObjectId);
    }
    MoveNext();
}

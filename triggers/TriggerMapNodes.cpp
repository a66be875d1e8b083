/*
 * Moves a trigger map from node to node by direct calls, following an output port to the nodes
 * that own the connected inputs. Acts and scenarios make themselves the graph's Current on entry
 * and wait there for MoveNext. The start node passes straight through, while end and auto nodes
 * report outward and leave Current where it was.
 */
#include "triggers/TriggerMapNodes.h"

#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/graph/NodeRegistry.h"
#include "triggers/TriggerController.h"
#include "triggers/TriggerData.h"
#include "triggers/TriggerMapData.h"

CABIN_REGISTER_NODE(ActNode);
CABIN_REGISTER_NODE(ScenarioNode);
CABIN_REGISTER_NODE(MapStartNode);
CABIN_REGISTER_NODE(MapEndNode);
CABIN_REGISTER_NODE(AutoTriggerNode);

namespace Log = platform::Log;

void TriggerMapNode::BecomeCurrent() {
    if (TriggerMapGraph* g = Graph()) g->Current = this;
}

bool TriggerMapNode::EnterConnected(const platform::graph::NodePort& output) {
    if (!output.IsConnected()) {
        Log::Warning("Node isn't connected");
        return false;
    }
    const auto connections = output.GetConnections();
    // If two acts hang on the same output, both are entered and the later one in connection order
    // stays Current. An auto node beside an act does not disturb this.
    for (platform::graph::NodePort* input : connections)
        if (auto* next = dynamic_cast<ITriggerMapNode*>(&input->node())) next->OnEnter();
    return true;
}

TriggerMapNodeBase::TriggerMapNodeBase() {
    AddInput(cEnter);
    AddOutput(cExit);
}

void TriggerMapNodeBase::MoveNext() { EnterConnected(*GetOutputPort(cExit)); }

ScenarioNode::ScenarioNode() { AddInput(cEnter); }

// The output count follows the list, since MoveNext finds an exit by its entry's index.
void ScenarioNode::UpdatePorts() { SetDynamicOutputs(cExitPrefix, triggerExits.size()); }

void ScenarioNode::ChooseScenario(const std::string& triggerId) {
    mScenario = triggerId;
    MoveNext();
}

// Compares the stored pick with each entry's id: if it equals that of triggerExits[1], the map
// leaves through "triggerExits 1". Only the first node connected there is entered. With no match,
// or an unconnected exit, the scenario node silently stays Current.
void ScenarioNode::MoveNext() {
    for (size_t i = 0; i < triggerExits.size(); ++i) {
        if (!triggerExits[i] || triggerExits[i]->Id() != mScenario) continue;
        const platform::graph::NodePort* exit = GetOutputPort(cExitPrefix + std::to_string(i));
        if (!exit || !exit->IsConnected()) return;
        if (auto* next = dynamic_cast<ITriggerMapNode*>(&exit->GetConnection(0)->node())) next->OnEnter();
        return;
    }
}

MapStartNode::MapStartNode() { AddOutput(cExit); }

void MapStartNode::MoveNext() {
    // Holds during Initialise, which sets Current first; once an act has taken over, a further
    // call is refused.
    if (!Graph() || Graph()->Current != this) {
        Log::Warning("Node isn't active");
        return;
    }
    EnterConnected(*GetOutputPort(cExit));
}

MapEndNode::MapEndNode() { AddInput(cEnter); }

// Reports the map finished, by the name of the map record registered under the graph's id.
void MapEndNode::OnEnter() {
    TriggerController* controller = TriggerController::Get();
    if (!controller || !Graph() || Graph()->Id().empty()) return;
    auto record = platform::Resources::Current().Load<TriggerMapData>(TriggerMapData::FOLDER + Graph()->Id());
    if (record) controller->TriggerComplete(record->Name);
}

AutoTriggerNode::AutoTriggerNode() { AddInput(cEnter); }

void AutoTriggerNode::OnEnter() {
    TriggerMapGraph* map = Graph();
    if (!map) return;
    for (const auto& trigger : triggers)
        if (trigger && map->OnAutoTriggerActivated.HasListeners()) map->OnAutoTriggerActivated(trigger->Id());
}

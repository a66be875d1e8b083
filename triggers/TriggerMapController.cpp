/*
 * Runs trigger maps by id. PlayTrigger remembers the id and enters the map at its start node, and
 * ShutDownTriggers enters each remembered map at its scenario node. The maps come from the
 * resources through FindMap, and completion goes out through the local networked object.
 */
#include "triggers/TriggerMapController.h"

#include "data/TelvoDataHandler.h"
#include "net/NetworkController.h"
#include "net/NetworkedObject.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "triggers/TriggerData.h"
#include "triggers/TriggerMapData.h"
#include "triggers/TriggerObjectReferenceManager.h"
#include "triggers/TriggerTimerController.h"

CABIN_REGISTER_COMPONENT(TriggerMapController);

namespace {

// Gives null for an empty or unknown id, testing that the path exists before loading it;
// PlayTrigger logs that case and ShutDownTriggers skips it.
std::shared_ptr<TriggerMapData> FindMap(const std::string& id) {
    if (id.empty()) return nullptr;
    auto& resources = platform::Resources::Current();
    const std::string path = TriggerMapData::FOLDER + id;
    return resources.Exists(path) ? resources.Load<TriggerMapData>(path) : nullptr;
}

// A map without a node of this type is left as it is, with Current unchanged.
void EnterFirst(TriggerMapGraph& map, ITriggerMapNode::NodeType type) {
    if (ITriggerMapNode* node = map.FirstNodeOfType(type)) {
        map.Current = node;
        node->OnEnter();
    }
}

}  // namespace

void TriggerMapController::Start() { TelvoDataHandler::LoadData<TriggerData>(TelvoDataHandler::DataType::Trigger); }

void TriggerMapController::PlayTrigger(const std::string& id) {
    auto record = FindMap(id);
    if (!record) {
        platform::Log::Error("Can't start trigger graph becuase " + id + " does not exist in data.");
        return;
    }
    mActive.push_back(id);
    if (record->Graph()) EnterFirst(*record->Graph(), ITriggerMapNode::NodeType::StartNode);
}

void TriggerMapController::ShutDownTriggers() {
    // Moved out so that a map started while these are being entered is added to mActive without
    // touching the vector being walked.
    const auto active = std::move(mActive);
    mActive.clear();
    for (const auto& id : active)
        if (auto record = FindMap(id); record && record->Graph())
            EnterFirst(*record->Graph(), ITriggerMapNode::NodeType::ScenarioNode);
}

void TriggerMapController::TriggerComplete(const std::string& id) {
    if (!_NetworkController) return;
    if (NetworkedObject* local = _NetworkController->NetworkedObject()) local->SyncEndTrigger(id);
}

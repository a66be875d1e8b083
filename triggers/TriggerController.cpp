/*
 * Turns trigger ids into running behaviour graphs and remembers which were started, so that each
 * graph can later be entered again at its shut-down node. Remote calls reach the singleton through
 * the handlers set in Awake and cleared in OnDestroy. Graph nodes come back here for the timer and
 * object managers, and to report a finished trigger through the local networked object.
 */
#include "triggers/TriggerController.h"

#include "data/TelvoDataHandler.h"
#include "net/NetworkController.h"
#include "net/NetworkedObject.h"
#include "net/RemoteCallTargets.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "triggers/TriggerData.h"
#include "triggers/TriggerObject.h"
#include "triggers/TriggerObjectReferenceManager.h"
#include "triggers/TriggerTimerController.h"

CABIN_REGISTER_COMPONENT(TriggerController);

using DataType = TelvoDataHandler::DataType;

void TriggerController::Awake() {
    TelvoSingleton::Awake();
    // A second instance stops here, so it can't replace the handlers of the one Get() returns.
    if (Get() != this) return;
    // The receivers of the trigger calls are this device's controller.
    platform::Ref<TriggerController> self(this);
    auto& targets = RemoteCallTargets::Current();
    targets.playTrigger = [self](const std::string& id) {
        if (self) self->PlayTrigger(id);
    };
    targets.triggerComplete = [self](const std::string& name) {
        if (self && self->OnTriggerComplete.HasListeners()) self->OnTriggerComplete(name);
    };
}

void TriggerController::Start() { TelvoDataHandler::LoadData<TriggerData>(DataType::Trigger); }

void TriggerController::OnDestroy() {
    if (Get() == this) {
        auto& targets = RemoteCallTargets::Current();
        targets.playTrigger = nullptr;
        targets.triggerComplete = nullptr;
    }
    TelvoSingleton::OnDestroy();
}

TriggerTimerController* TriggerController::TimerController() const {
    // The field wins when set; otherwise a component is looked up on each call, and the result can
    // be null.
    return _TimerController ? _TimerController.get() : GetComponent<TriggerTimerController>();
}

TriggerObjectReferenceManager* TriggerController::ObjectReferenceManager() const {
    return _ObjectReferenceManager ? _ObjectReferenceManager.get() : GetComponent<TriggerObjectReferenceManager>();
}

void TriggerController::PlayTrigger(const std::string& id) {
    if (!TelvoDataHandler::DataExists(DataType::Trigger, id)) {
        platform::Log::Error("Can't start trigger graph becuase " + id + " does not exist in data.");
        return;
    }
    auto record = TelvoDataHandler::GetDataById<TriggerData>(DataType::Trigger, id);
    if (!record) return;
    // Listed even when the record has no graph. An id played twice is listed twice, so
    // ShutDownTriggers enters its shut-down node twice.
    mActiveTriggers.push_back(id);
    if (record->Graph()) record->Graph()->Initialise(id, ITriggerNode::NodeType::StartNode);
}

void TriggerController::ShutDownTriggers() {
    // Taking the list out first means an id played by a shut-down chain joins the emptied member
    // instead of changing the list being walked.
    const auto active = std::move(mActiveTriggers);
    mActiveTriggers.clear();
    for (const auto& id : active) {
        if (!TelvoDataHandler::DataExists(DataType::Trigger, id)) continue;
        auto record = TelvoDataHandler::GetDataById<TriggerData>(DataType::Trigger, id);
        if (record && record->Graph()) record->Graph()->Initialise(id, ITriggerNode::NodeType::ShutDownNode);
    }
}

void TriggerController::StopTriggers() {
    // Timers and object waits go before the shut-down chains run; the other way round, waits set
    // up by those chains would be stopped too.
    if (TriggerTimerController* timers = TimerController()) timers->StopTimers();
    if (TriggerObjectReferenceManager* objects = ObjectReferenceManager())
        for (TriggerObject* object : objects->Objects()) object->StopScares();
    ShutDownTriggers();
}

void TriggerController::TriggerComplete(const std::string& id) {
    if (!_NetworkController) return;
    if (NetworkedObject* local = _NetworkController->NetworkedObject()) local->SyncEndTrigger(id);
}

void TriggerController::TestStartBehaviour() {
    if (_TestTriggerData) PlayTrigger(_TestTriggerData->Id());
}

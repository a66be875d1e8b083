// TriggerController: plays the behaviour graphs of scare triggers on this device. A trigger id
// arrives as "SendSyncTriggerId" (from the Director's button, to both devices; from an auto
// trigger, to the VR device only); the controller looks the record up in the trigger table and
// enters its graph at the start node. End nodes report the finished trigger by name to the
// other device with "SendSyncEndTriggerId".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "services/TelvoSingleton.h"

class NetworkController;
class TriggerData;
class TriggerObjectReferenceManager;
class TriggerTimerController;

class TriggerController : public TelvoSingleton<TriggerController> {
public:
    platform::Ref<TriggerTimerController> _TimerController;
    platform::Ref<TriggerObjectReferenceManager> _ObjectReferenceManager;
    std::shared_ptr<TriggerData> _TestTriggerData;
    platform::Ref<NetworkController> _NetworkController;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("_TimerController", _TimerController);
        v("_ObjectReferenceManager", _ObjectReferenceManager);
        v("_TestTriggerData", _TestTriggerData);
        v("_NetworkController", _NetworkController);
    }

    // Raised when the other device reports a finished trigger (by its name).
    platform::Event<const std::string&> OnTriggerComplete;

    void PlayTrigger(const std::string& id);
    void ShutDownTriggers();
    // Ends every scare on this device, as before its cabin goes: no branch of a running graph
    // goes on (timers, view waits and the routines on trigger objects are stopped), then each
    // active trigger's shut-down chain puts back what it changed while the cabin is still there.
    void StopTriggers();
    void TriggerComplete(const std::string& id);

    TriggerTimerController* TimerController() const;
    TriggerObjectReferenceManager* ObjectReferenceManager() const;
    // Trigger ids started since the last shut-down, in start order, duplicates kept.
    const std::vector<std::string>& ActiveTriggers() const { return mActiveTriggers; }

    void TestStartBehaviour();
    void TestShutDownBehaviour() { ShutDownTriggers(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::vector<std::string> mActiveTriggers;
};

// TriggerMapController: a development twin of the trigger controller that runs trigger maps
// instead of behaviour graphs, so a map can be walked from a test scene. The game itself reaches
// maps through the environment record.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "services/TelvoSingleton.h"

class NetworkController;
class TriggerData;
class TriggerObjectReferenceManager;
class TriggerTimerController;

class TriggerMapController : public TelvoSingleton<TriggerMapController> {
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

    // Enters the first start node of the map record "Data/TriggerMap/<id>".
    void PlayTrigger(const std::string& id);
    // Enters each active map at its first scenario node, then forgets them.
    void ShutDownTriggers();
    void TriggerComplete(const std::string& id);

    TriggerTimerController* TimerController() const { return _TimerController.get(); }
    TriggerObjectReferenceManager* ObjectReferenceManager() const { return _ObjectReferenceManager.get(); }
    const std::vector<std::string>& ActiveMaps() const { return mActive; }

    void Start() override;

private:
    std::vector<std::string> mActive;
};

// EnvironmentData: one playable place ("Data/Environment/<Id>"): the scene that holds it, the
// trigger map that gates the Director's triggers there, and the trigger ids listed for it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/IEnvironmentData.h"
#include "triggers/TriggerMapData.h"
#include "platform/core/Resources.h"

class EnvironmentData : public platform::Asset, public IEnvironmentData {
public:
    std::string _Id;
    std::string _SceneName;
    std::shared_ptr<TriggerMapData> _TriggerMap;
    std::vector<std::string> Triggers;  // stored with the record; nothing reads it

    const std::string& Id() const override { return _Id; }
    void SetId(std::string id) override { _Id = std::move(id); }
    const std::string& SceneName() const override { return _SceneName; }
    void SetSceneName(std::string sceneName) override { _SceneName = std::move(sceneName); }
    const std::shared_ptr<TriggerMapData>& TriggerMap() const { return _TriggerMap; }

    template <class V>
    void Fields(V& v) {
        v("_Id", _Id);
        v("_SceneName", _SceneName);
        v("_TriggerMap", _TriggerMap);
        v("Triggers", Triggers);
    }
};

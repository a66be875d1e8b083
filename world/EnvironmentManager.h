// EnvironmentManager: keeps the active environment record and switches environments: unloads
// the previous environment's scene with every copy of its "_Triggers" companion, loads the new
// one, makes it the active scene and announces the switch. Switches run one at a time, in the
// order asked. On the VR device the switch happens behind a fade
// to black and its start and end are reported to the Director.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "data/EnvironmentData.h"
#include "platform/core/Event.h"
#include "services/TelvoSingleton.h"

class EnvironmentManager : public TelvoSingleton<EnvironmentManager> {
public:
    std::shared_ptr<EnvironmentData> _DefaultEnvironment;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("_DefaultEnvironment", _DefaultEnvironment);
    }

    void Awake() override;
    void OnDisable() override;

    const std::shared_ptr<EnvironmentData>& GetActiveEnvironmentData() const { return mActiveEnvironmentData; }
    std::string GetActiveEnvironmentSceneName() const;
    // Raised once at the end of every switch, with the id that was asked for.
    platform::Event<const std::string&> OnEnvironmentLoaded;

    void LoadDefaultEnvironment();
    void ChangeEnvironment(const std::string& id);

    static constexpr const char* cTriggerSceneSuffix = "_Triggers";

private:
    platform::Routine WaitForFadeThenSwitch(std::string id);
    platform::Routine SwitchEnvironment(std::string id, bool loadTriggerScenes);
    void StartSwitch(const std::string& id);
    platform::Routine RunQueuedSwitches();

    std::shared_ptr<EnvironmentData> mActiveEnvironmentData;
    std::deque<std::string> mQueuedSwitches;
    bool mSwitching = false;
};

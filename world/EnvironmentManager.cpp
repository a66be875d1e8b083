/*
 * Turns requests for an environment id into scene loads spread over several frames. A request
 * either goes straight to the queue or first waits for the fade to finish, and a single routine
 * drains the queue, awaiting each switch before taking the next. The active record is what links
 * one switch to the next: it names the scenes to unload and is replaced only after they are gone.
 */
#include "world/EnvironmentManager.h"

#include "data/TelvoDataHandler.h"
#include "common/Constants.h"
#include "common/PlayerType.h"
#include "net/ActorNetworkedData.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "vrui/VRTransition.h"

CABIN_REGISTER_COMPONENT(EnvironmentManager);

namespace Log = platform::Log;

void EnvironmentManager::Awake() {
    TelvoDataHandler::LoadData<EnvironmentData>(TelvoDataHandler::DataType::Environment);
    TelvoSingleton::Awake();
}

std::string EnvironmentManager::GetActiveEnvironmentSceneName() const {
    return mActiveEnvironmentData ? mActiveEnvironmentData->SceneName() : std::string();
}

void EnvironmentManager::LoadDefaultEnvironment() {
    if (!_DefaultEnvironment) {
        Log::Error("Env Manager: no default environment set");
        return;
    }
    ChangeEnvironment(_DefaultEnvironment->Id());
}

void EnvironmentManager::ChangeEnvironment(const std::string& id) {
    // The Director's device, or the skip setting, queues the switch without any fade.
    if (PlayerType::CurrentType() == VRPlayerType::Director || Constants::SkipWarningAndTutorial) {
        StartSwitch(id);
        return;
    }
    StartRoutine(WaitForFadeThenSwitch(id));
}

void EnvironmentManager::StartSwitch(const std::string& id) {
    // One switch at a time: a second asked for meanwhile runs after the first has finished.
    mQueuedSwitches.push_back(id);
    // The running routine tests the queue again after each switch, so if B is asked for while A
    // loads, it is picked up there and no second routine starts.
    if (!mSwitching) StartRoutine(RunQueuedSwitches());
}

platform::Routine EnvironmentManager::RunQueuedSwitches() {
    mSwitching = true;
    while (!mQueuedSwitches.empty()) {
        // Copied before the pop, which destroys the queued string.
        const std::string id = mQueuedSwitches.front();
        mQueuedSwitches.pop_front();
        co_await SwitchEnvironment(id, true);
    }
    mSwitching = false;
}

void EnvironmentManager::OnDisable() {
    // Deactivation stops the routine; later switches start afresh.
    mSwitching = false;
    mQueuedSwitches.clear();
}

platform::Routine EnvironmentManager::WaitForFadeThenSwitch(std::string id) {
    while (!VRTransition::Get()) co_await platform::NextFrame();
    // The fade may outlast this object, so the callback holds a checked reference instead of a
    // bare this.
    platform::Ref<EnvironmentManager> self(this);
    VRTransition::Get()->FadeIn([self, id] {
        if (self) self->StartSwitch(id);
    });
}

platform::Routine EnvironmentManager::SwitchEnvironment(std::string id, bool loadTriggerScenes) {
    Log::Info("Env Manager: Loading Scene");
    const bool onVrDevice = PlayerType::CurrentType() == VRPlayerType::Actor;
    ActorNetworkedData* data = ActorNetworkedData::Get();
    if (onVrDevice && data) data->SendActorLoadedOverNetwork(false);

    platform::SceneManager& scenes = runtime().GetSceneManager();
    if (mActiveEnvironmentData) {
        const std::string oldScene = mActiveEnvironmentData->SceneName();
        // Every copy of the companion goes: ask for all of them before the list changes.
        std::vector<platform::AsyncOp> unloads{scenes.UnloadSceneAsync(oldScene)};
        const std::string companion = oldScene + cTriggerSceneSuffix;
        for (int i = 0; i < scenes.sceneCount(); ++i) {
            platform::Scene* scene = scenes.GetSceneAt(i);
            if (scene && scene->name() == companion) unloads.push_back(scenes.UnloadSceneAsync(companion));
        }
        // The unloads are awaited only after all were requested, and all finish before the new
        // scene starts loading.
        for (platform::AsyncOp& unload : unloads) co_await unload;
    }
    // An unknown id leaves the previous record in place, so the environment just unloaded is
    // loaded again; only with no previous record does the switch stop here, without raising the
    // event.
    if (auto record = TelvoDataHandler::GetDataById<EnvironmentData>(TelvoDataHandler::DataType::Environment, id))
        mActiveEnvironmentData = record;
    if (!mActiveEnvironmentData) {
        Log::Error("Env Manager: no environment '" + id + "' and none active; nothing to load");
        co_return;
    }
    const std::string sceneName = mActiveEnvironmentData->SceneName();
    co_await scenes.LoadSceneAsync(sceneName);
    // The companion holds the objects the scare triggers act on; load it when the build has it.
    const std::string companion = sceneName + cTriggerSceneSuffix;
    if (loadTriggerScenes && scenes.HasScene(companion)) co_await scenes.LoadSceneAsync(companion);
    scenes.SetActiveScene(scenes.GetSceneByName(sceneName));
    OnEnvironmentLoaded.Invoke(id);
    // Looked up again because frames have passed since the first lookup and the object may have
    // changed.
    if (onVrDevice && (data = ActorNetworkedData::Get())) data->SendActorLoadedOverNetwork(true);
}

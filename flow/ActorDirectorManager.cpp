/*
 * Brings the application up for one of two roles, Director or Actor. Start fixes the role, begins
 * the scene loads, prepares the game states and records the role in PlayerType; WaitForScenes then
 * holds back the first ChangeState until the awaited loads finish. The Director waits only for the
 * UI scene, the Actor for its play-set scene.
 */
#include "flow/ActorDirectorManager.h"

#include "common/PlayerType.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Quality.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "ui/TelvoUIManagerVR.h"
#include "world/EnvironmentManager.h"

CABIN_REGISTER_COMPONENT(ActorDirectorManager);

void ActorDirectorManager::SetPlayerType(VRPlayerType type) {
    if (mStarted) return;
    _PlayerType = type;
}

void ActorDirectorManager::Start() {
    mStarted = true;
    platform::Runtime& rt = runtime();
    platform::Quality& quality = rt.GetQuality();
    if (_PlayerType == VRPlayerType::Director) quality.DecreaseLevel(true);
    platform::Log::Warning("Quality Level: " + quality.CurrentName());

    platform::SceneManager& scenes = rt.GetSceneManager();
    std::vector<platform::AsyncOp> awaited;
    if (_PlayerType == VRPlayerType::Director) {
        scenes.LoadSceneAsync(_DirectorPlaySetScene);  // not waited for
        awaited.push_back(scenes.LoadSceneAsync("UI"));
    } else {
        awaited.push_back(scenes.LoadSceneAsync(_ActorPlaySetScene));
    }

    StateMachine* machine = _StateMachine ? _StateMachine.get() : StateMachine::Get();
    if (machine) {
        machine->InitialiseGameStates(_PlayerType);
    } else {
        platform::Log::Error("ActorDirectorManager: no StateMachine to start.");
    }
    if (PlayerType* playerType = PlayerType::Get()) playerType->SetType(_PlayerType);

    StartRoutine(WaitForScenes(std::move(awaited)));
}

platform::Routine ActorDirectorManager::WaitForScenes(std::vector<platform::AsyncOp> operations) {
    // All loads are already running, so awaiting them in turn takes only as long as the slowest.
    for (auto& op : operations) co_await op;
    // Looked up again, as frames may have passed since Start.
    StateMachine* machine = _StateMachine ? _StateMachine.get() : StateMachine::Get();
    if (!machine) co_return;
    // Both settings are needed for the short cut: with the flag set but _SceneName empty, the
    // normal Warning start is taken.
    if (_LoadDirectToScene && !_SceneName.empty()) {
        if (TelvoUIManagerVR* vrUi = TelvoUIManagerVR::Get()) vrUi->OpenUIView(VRViewIds::ActorView);
        machine->ChangeState(GameState::GameLoop);
        if (EnvironmentManager* environments = EnvironmentManager::Get()) environments->ChangeEnvironment(_SceneName);
    } else {
        machine->ChangeState(GameState::Warning);
    }
}

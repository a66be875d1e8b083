/*
 * Start launches one coroutine that loads scenes one at a time, waits for the intro's flag, shows
 * the loading screen and finally asks for the front end. The helpers hand back the pending
 * operation, so each caller decides whether to wait for it. The loading screen, quality manager
 * and context manager are looked up at the moment of use and skipped when absent.
 */
#include "services/TelvoSceneManager.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "services/GameContextManager.h"
#include "services/LoadingScreen.h"
#include "services/TelvoQualityManager.h"

CABIN_REGISTER_COMPONENT(TelvoSceneManager);

platform::AsyncOp TelvoSceneManager::LoadSceneAdditivelyAsync(const std::string& sceneName) {
    mCurrentSceneName = sceneName;
    platform::Log::Info("Loading scene additively: " + sceneName);
    return runtime().GetSceneManager().LoadSceneAsync(sceneName, platform::LoadSceneMode::Additive);
}

platform::AsyncOp TelvoSceneManager::UnloadAdditiveScene(const std::string& sceneName) {
    return runtime().GetSceneManager().UnloadSceneAsync(sceneName);
}

void TelvoSceneManager::SetSceneActive(const std::string& sceneName) {
    platform::SceneManager& scenes = runtime().GetSceneManager();
    scenes.SetActiveScene(scenes.GetSceneByName(sceneName));
    // Read back from the manager instead of logging the argument, so the log shows which scene
    // really is active.
    platform::Scene* active = scenes.GetActiveScene();
    platform::Log::Info("New Active Scene : " + (active ? active->name() : std::string()));
}

void TelvoSceneManager::Start() { StartRoutine(StartUpSequence()); }

platform::Routine TelvoSceneManager::StartUpSequence() {
    // Each name is a copy kept in the coroutine's frame, so the reference passed on stays valid
    // during the wait.
    for (std::string scene : PreIntroStandardScenes) co_await LoadSceneAdditivelyAsync(scene);

    co_await LoadSceneAdditivelyAsync(IntroScene);
    // The flag never goes back to false, so an intro that ends before this line is reached doesn't
    // block the sequence.
    co_await platform::Until([this] { return mIntroIsComplete; });
    platform::Log::Info("Unloading company intro scene");
    UnloadAdditiveScene(IntroScene);
    runtime().GetResources().UnloadUnusedAssets();
    platform::Log::Info("Gc.Collect");
    co_await platform::NextFrame();

    if (LoadingScreen* loading = LoadingScreen::Get()) loading->Show(LOADING_SCREEN_TYPE::INITIAL_LOADING);
    for (int frame = 0; frame < MINIMUM_FRAMES_TO_SHOW_LOADING_SCREEN_FOR; ++frame) co_await platform::EndOfFrame();

    for (std::string scene : PostIntroStandardScenes) co_await LoadSceneAdditivelyAsync(scene);

    TelvoQualityManager* quality = TelvoQualityManager::Get();
    if (quality && quality->NeedInitialBenchmark()) co_await quality->BenchmarkQuality();
    co_await platform::Seconds(FINAL_WAIT_SECONDS);

    // Looked up again because a pointer kept across the waits above could be stale.
    if (LoadingScreen* loading = LoadingScreen::Get()) loading->Hide();
    if (GameContextManager* contexts = GameContextManager::Get()) contexts->ChangeContext(GameContextId::FrontEnd);
    // Set last, so whoever sees StartUpFinished() knows that the loading screen and the context
    // change have been dealt with.
    mStartUpFinished = true;
}

// TelvoSceneManager: the start-up sequence of the shared scenes. On its first frame it loads,
// one after the other, the audio, UI, global-manager and loading-screen scenes, plays the
// maker's logo scene until its animation reports its end, unloads it, keeps the initial
// loading screen up for MINIMUM_FRAMES_TO_SHOW_LOADING_SCREEN_FOR frames, runs the quality
// benchmark on the very first start, waits two seconds, hides the loading screen and asks the
// context manager for FrontEnd. The shared scenes stay loaded for the whole run.
//
// The game's own start-up component starts on the same first frame and loads the role's
// scenes beside these; neither waits for the other.
#pragma once

#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Routine.h"
#include "services/TelvoSingleton.h"

class TelvoSceneManager : public TelvoSingleton<TelvoSceneManager> {
public:
    static constexpr const char* Audio = "03_Audio";
    static constexpr const char* UI = "12_UI";
    static constexpr const char* GlobalManagers = "05_GlobalManagers";
    static constexpr const char* LoadingScene = "04_LoadingScreen";
    static constexpr const char* IntroScene = "06_CompanyLogo";
    static constexpr const char* QualityWorkBenchSceneName = "Benchmark";

    static constexpr int MINIMUM_FRAMES_TO_SHOW_LOADING_SCREEN_FOR = 30;
    static constexpr double FINAL_WAIT_SECONDS = 2.0;

    std::vector<std::string> PreIntroStandardScenes{Audio, UI, GlobalManagers, LoadingScene};
    std::vector<std::string> PostIntroStandardScenes;

    // Records the name as CurrentSceneName and starts loading the scene beside the others.
    platform::AsyncOp LoadSceneAdditivelyAsync(const std::string& sceneName);
    platform::AsyncOp UnloadAdditiveScene(const std::string& sceneName);
    void SetSceneActive(const std::string& sceneName);
    // Called by the logo scene when its animation ends.
    void IntroAnimFinished() { mIntroIsComplete = true; }

    const std::string& CurrentSceneName() const { return mCurrentSceneName; }
    bool IntroIsComplete() const { return mIntroIsComplete; }
    bool StartUpFinished() const { return mStartUpFinished; }

    void Start() override;

private:
    platform::Routine StartUpSequence();

    std::string mCurrentSceneName;
    bool mIntroIsComplete = false;
    bool mStartUpFinished = false;
};

/*
 * Restores the saved graphics quality when the manager wakes and can replace it with a measured
 * one. Awake loads the record, or creates one at Medium, and passes its level to the engine.
 * BenchmarkQuality loads the benchmark scene, waits for the workbench to finish, then stores and
 * applies the level it found. File errors are logged and do not interrupt either path.
 */
#include "services/TelvoQualityManager.h"

#include "data/Serialization.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Quality.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "services/LoadingScreen.h"
#include "services/TelvoQualityWorkBench.h"
#include "services/TelvoSceneManager.h"

CABIN_REGISTER_COMPONENT(TelvoQualityManager);

void TelvoQualityManager::Awake() {
    TelvoSingleton::Awake();
    // A duplicate must stop here, or it would read the file and apply a level a second time.
    if (IsPendingDestroy() || Get() != this) return;  // a duplicate that lost
    Load();
    ChangeQualityLevel(mSaveData.QualityLevel);
}

void TelvoQualityManager::Load() {
    try {
        if (Serialization::FileExists(FILE_NAME)) {
            mSaveData = Serialization::ReadFileFromXML<TelvoQualitySaveData>(FILE_NAME);
            return;
        }
    } catch (const SerializationError& e) {
        // An unreadable record only costs a new benchmark.
        platform::Log::Error(std::string("TelvoQualityManager: ") + e.what() + "; starting from a new record.");
    }
    // Reached when the file is missing or unreadable. The new record has DoneInitialBenchMark
    // false, so NeedInitialBenchmark returns true, and saving it replaces an unreadable file.
    mSaveData = TelvoQualitySaveData(TelvoQualityLevel::Medium);
    Save();
}

void TelvoQualityManager::Save() {
    try {
        Serialization::WriteFileToXML(mSaveData, FILE_NAME, "TelvoQualityManager", SAVE_COMMENT);
    } catch (const SerializationError& e) {
        platform::Log::Error(std::string("TelvoQualityManager: ") + e.what() + "; the quality level is not saved.");
    }
}

// The enum value is the engine's index, so High passes 2. mSaveData is left alone: a caller that
// wants the level kept must store and save it.
void TelvoQualityManager::ChangeQualityLevel(TelvoQualityLevel level) {
    runtime().GetQuality().SetQualityLevel(static_cast<int>(level), true);
}

// Loading and unloading choose their route separately, each by whether a scene manager exists at
// that moment.
platform::AsyncOp TelvoQualityManager::LoadBenchmarkScene(bool load) {
    const std::string scene = TelvoSceneManager::QualityWorkBenchSceneName;
    if (TelvoSceneManager* scenes = TelvoSceneManager::Get())
        return load ? scenes->LoadSceneAdditivelyAsync(scene) : scenes->UnloadAdditiveScene(scene);
    platform::SceneManager& engine = runtime().GetSceneManager();
    return load ? engine.LoadSceneAsync(scene) : engine.UnloadSceneAsync(scene);
}

platform::Routine TelvoQualityManager::BenchmarkQuality() {
    platform::AsyncOp load = LoadBenchmarkScene(true);
    co_await load;
    co_await platform::RealSeconds(0.5);

    // Looked up only after the scene load has been awaited. Without a workbench the record stays
    // unchanged, so the benchmark still counts as needed.
    TelvoQualityWorkBench* workBench = TelvoQualityWorkBench::Get();
    if (!workBench) {
        platform::Log::Error(" BenchmarkQuality() WorkBench == null ");
        co_return;
    }
    co_await workBench->StartBenchmarkIEnu();

    if (LoadingScreen* loading = LoadingScreen::Get()) loading->SetLoadingMessage("Benchmark Success!");
    // The result is copied out before the benchmark scene is unloaded, and the workbench is not
    // used after that.
    mSaveData.QualityLevel = workBench->LevelOfQuality();
    mSaveData.DoneInitialBenchMark = true;
    // Saved before it is applied, so the finished benchmark is on record before the engine changes
    // level. If saving fails, the level still applies to this session.
    Save();
    ChangeQualityLevel(mSaveData.QualityLevel);

    platform::AsyncOp unload = LoadBenchmarkScene(false);
    co_await unload;
}

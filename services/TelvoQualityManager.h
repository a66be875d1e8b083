// TelvoQualityManager: keeps the device's quality level in "TelvoQualityData.xml" and applies
// it to the engine at creation. On the first start (no benchmark done) the scene manager runs
// BenchmarkQuality() during the initial loading screen; its result is saved and applied, and
// later starts skip it. The manager sits in the start scene, so the level is applied before
// any start-up component reads it on the first frame.
#pragma once

#include "platform/core/AsyncOperation.h"
#include "platform/core/Routine.h"
#include "services/TelvoQualitySaveData.h"
#include "services/TelvoSingleton.h"

class TelvoQualityManager : public TelvoSingleton<TelvoQualityManager> {
public:
    static constexpr const char* FILE_NAME = "TelvoQualityData.xml";
    static constexpr const char* SAVE_COMMENT = "Created by TelvoQualityManager.Save()";

    bool NeedInitialBenchmark() const { return !mSaveData.DoneInitialBenchMark; }
    const TelvoQualitySaveData& SaveData() const { return mSaveData; }

    // Loads the "Benchmark" scene, measures, saves and applies the result, unloads the scene.
    platform::Routine BenchmarkQuality();
    // Applies a level to the engine, expensive changes included; callers pass the saved level.
    void ChangeQualityLevel(TelvoQualityLevel level);

    void Awake() override;

private:
    void Load();
    void Save();
    // Through the scene manager when there is one.
    platform::AsyncOp LoadBenchmarkScene(bool load);

    TelvoQualitySaveData mSaveData;
};

// TelvoQualityWorkBench: measures the frame rate in the "Benchmark" scene. For
// _SecondsToBenchmark seconds of game time it adds up the rate of every frame (1 / frame
// time, so on the simulated clock the rate is the configured one) and rates the mean against
// _TargetFrameRate: High at or above it, Medium at or above half of it, Low below.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "services/TelvoQualityLevel.h"
#include "services/TelvoSingleton.h"

namespace platform {
class Text;
}

class TelvoQualityWorkBench : public TelvoSingleton<TelvoQualityWorkBench> {
public:
    float _SecondsToBenchmark = 15.0f;
    float _TargetFrameRate = 30.0f;
    platform::Ref<platform::Text> _BenchmarkCalcTxt;
    platform::Ref<platform::Text> _AverageFrameTxt;
    platform::Ref<platform::Text> _QualityChoosenTxt;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("_SecondsToBenchmark", _SecondsToBenchmark);
        v("_TargetFrameRate", _TargetFrameRate);
        v("_BenchmarkCalcTxt", _BenchmarkCalcTxt);
        v("_AverageFrameTxt", _AverageFrameTxt);
        v("_QualityChoosenTxt", _QualityChoosenTxt);
    }

    TelvoQualityLevel LevelOfQuality() const { return mLevelOfQuality; }
    bool IsBenchmarkRunning() const { return mIsBenchmarkRunning; }

    // Measures at High quality; ends once the result is known.
    platform::Routine StartBenchmarkIEnu();

    static TelvoQualityLevel LevelForFrameRate(float averageFps, float targetFrameRate);
    // "Initial Benchmark 42.5%": one decimal, always with a point.
    static std::string ProgressMessage(float percent);

    void Update() override;

private:
    void Finish();

    TelvoQualityLevel mLevelOfQuality = TelvoQualityLevel::Medium;
    bool mIsBenchmarkRunning = false;
    float mTimeleft = 0;
    float mAccumFps = 0;
    unsigned int mFrames = 0;
    bool mLogToScreen = false;
};

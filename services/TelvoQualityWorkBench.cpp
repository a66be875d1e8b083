/*
 * A coroutine sets up the measurement and then only waits, while Update, called by the engine,
 * counts the frames and ends the run when the time is used up. The two share the running flag:
 * until StartBenchmarkIEnu sets it Update does nothing, and once Finish clears it the coroutine
 * can return with the level already chosen.
 */
#include "services/TelvoQualityWorkBench.h"

#include <charconv>

#include "platform/content/Registry.h"
#include "platform/core/Quality.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "services/LoadingScreen.h"
#include "util/StringExtensions.h"

CABIN_REGISTER_COMPONENT(TelvoQualityWorkBench);

TelvoQualityLevel TelvoQualityWorkBench::LevelForFrameRate(float averageFps, float targetFrameRate) {
    // With a target of 30, a mean of 30 gives High, 15 gives Medium and 14.9 gives Low.
    if (averageFps >= targetFrameRate) return TelvoQualityLevel::High;
    if (averageFps >= targetFrameRate * 0.5f) return TelvoQualityLevel::Medium;
    return TelvoQualityLevel::Low;
}

std::string TelvoQualityWorkBench::ProgressMessage(float percent) {
    char buffer[64];
    // to_chars ignores the locale and writes no terminating zero, so result.ptr marks the end. The
    // largest float has 39 digits before the point, which fits.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::fixed, 1);
    return "Initial Benchmark " + std::string(buffer, result.ptr) + "%";
}

platform::Routine TelvoQualityWorkBench::StartBenchmarkIEnu() {
    runtime().GetQuality().SetQualityLevel(static_cast<int>(TelvoQualityLevel::High), true);
    mAccumFps = 0;
    mFrames = 0;
    mTimeleft = _SecondsToBenchmark;
    mLogToScreen = false;
    mIsBenchmarkRunning = true;
    while (mIsBenchmarkRunning) co_await platform::EndOfFrame();
}

void TelvoQualityWorkBench::Update() {
    if (!mIsBenchmarkRunning) return;
    const float frameTime = platform::Time::deltaTime();
    if (frameTime <= 0) return;  // a paused clock measures nothing
    mTimeleft -= frameTime;
    // The mean is taken over frames, not over time: frames of 0.01 s and 0.1 s give (100 + 10) / 2
    // = 55.
    mAccumFps += 1.0f / frameTime;
    ++mFrames;

    if (mLogToScreen && _BenchmarkCalcTxt)
        _BenchmarkCalcTxt->text = "Time Left: " + std::to_string(static_cast<int>(mTimeleft)) +
                                  " Accum FPS:" + StringExtensions::FloatText(mAccumFps) + " Frames:" + std::to_string(mFrames);
    LoadingScreen* loading = LoadingScreen::Get();
    // A length of zero would divide by zero. With 15 s set and 3.75 s left the message shows
    // 75.0%.
    if (loading && loading->IsLoading() && _SecondsToBenchmark > 0)
        loading->SetLoadingMessage(ProgressMessage((_SecondsToBenchmark - mTimeleft) / _SecondsToBenchmark * 100.0f));

    if (mTimeleft <= 0) Finish();
}

void TelvoQualityWorkBench::Finish() {
    mIsBenchmarkRunning = false;
    // Update counts the current frame before it calls this, so mFrames is at least 1 here.
    const float average = mAccumFps / static_cast<float>(mFrames);
    mLevelOfQuality = LevelForFrameRate(average, _TargetFrameRate);
    if (mLogToScreen) {
        if (_AverageFrameTxt) _AverageFrameTxt->text = "Average Frame Rate: " + StringExtensions::FloatText(average);
        if (_QualityChoosenTxt) _QualityChoosenTxt->text = platform::EnumName(mLevelOfQuality) + " quality";
    }
}

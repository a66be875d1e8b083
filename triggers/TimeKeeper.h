// TimeKeeper: one running scare timer. Each update first reports the time elapsed before this
// frame, then adds the frame; the timer completes in the first update whose total exceeds the
// wait, and is then inactive and flagged for removal. A timer stopped before it completes never
// completes; its stop callback undoes what the updates left behind (a vibrating controller).
#pragma once

#include <functional>

class TimeKeeper {
public:
    TimeKeeper(std::function<void()> onComplete, std::function<void(float)> onUpdate, float timeToWait)
        : mOnComplete(std::move(onComplete)), mOnUpdate(std::move(onUpdate)), mTimeToWait(timeToWait) {}

    void UpdateTime(float deltaTime);
    // Ends a timer that has not completed: no completion, the stop callback once.
    void Stop();
    void SetOnStop(std::function<void()> onStop) { mOnStop = std::move(onStop); }
    bool FlagForRemoval() const { return mFlagForRemoval; }
    bool TimerActive() const { return mTimerActive; }
    float CurrentTime() const { return mCurrTime; }

private:
    std::function<void()> mOnComplete;
    std::function<void(float)> mOnUpdate;
    std::function<void()> mOnStop;
    float mCurrTime = 0;
    float mTimeToWait = 0;
    bool mTimerActive = true;
    bool mFlagForRemoval = false;
};

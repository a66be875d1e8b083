/*
 * Advances one timer and runs its callbacks.
 */
#include "triggers/TimeKeeper.h"

void TimeKeeper::UpdateTime(float deltaTime) {
    if (!mTimerActive) return;
    if (mOnUpdate) mOnUpdate(mCurrTime);
    mCurrTime += deltaTime;
    // Strictly less: a wait of 1 with frames of 0.5 completes on the third update, at 1.5.
    if (mTimeToWait < mCurrTime) {
        mTimerActive = false;
        mCurrTime = 0;
        if (mOnComplete) mOnComplete();
        mFlagForRemoval = true;
    }
}

void TimeKeeper::Stop() {
    if (!mTimerActive) return;
    mTimerActive = false;
    mFlagForRemoval = true;
    auto onStop = std::move(mOnStop);
    mOnStop = nullptr;
    if (onStop) onStop();
}

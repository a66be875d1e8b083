/*
 * Keeps the running timers of graph nodes and advances them by the frame time. Nodes find this
 * controller through Current(), which gives null when there is no trigger controller.
 */
#include "triggers/TriggerTimerController.h"

#include <algorithm>

#include "platform/content/Registry.h"
#include "platform/core/Time.h"
#include "triggers/TriggerController.h"

CABIN_REGISTER_COMPONENT(TriggerTimerController);

void TriggerTimerController::SetTimer(std::function<void()> onComplete, float time) {
    mTimeKeepers.push_back(std::make_shared<TimeKeeper>(std::move(onComplete), nullptr, time));
}

void TriggerTimerController::UpdateTimer(std::function<void(float)> onUpdate, std::function<void()> onComplete,
                                         float time, std::function<void()> onStop) {
    auto timer = std::make_shared<TimeKeeper>(std::move(onComplete), std::move(onUpdate), time);
    timer->SetOnStop(std::move(onStop));
    mTimeKeepers.push_back(std::move(timer));
}

void TriggerTimerController::StopTimers() {
    // Emptied before the stops, so a timer added while stopping joins the fresh list and isn't
    // stopped with the old ones.
    const auto timers = std::move(mTimeKeepers);
    mTimeKeepers.clear();
    mTimeKeeperToClear.reset();
    for (const auto& timer : timers) timer->Stop();
}

void TriggerTimerController::Update() {
    const float dt = platform::Time::deltaTime();
    // Timers added during the walk are first advanced on the next update.
    const auto timers = mTimeKeepers;  // completions may add timers
    for (const auto& timer : timers) {
        // Only the last flagged timer is remembered, so one is erased per update: three flagged
        // together take three updates to go, without being advanced meanwhile.
        if (timer->FlagForRemoval())
            mTimeKeeperToClear = timer;
        else
            timer->UpdateTime(dt);
    }
    if (mTimeKeeperToClear) {
        std::erase(mTimeKeepers, mTimeKeeperToClear);
        mTimeKeeperToClear.reset();
    }
}

TriggerTimerController* TriggerTimerController::Current() {
    TriggerController* controller = TriggerController::Get();
    return controller ? controller->TimerController() : nullptr;
}

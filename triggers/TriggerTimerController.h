// TriggerTimerController: advances the scare timers once per frame, in game time. Timers added
// during the walk start on the next frame; one finished timer is dropped per frame, and a
// finished one is never updated again. It outlives the cabin, so the timers of a cabin that
// goes are stopped first (StopTimers), or they would go on into the next one.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "triggers/TimeKeeper.h"

class TriggerTimerController : public platform::Behaviour {
public:
    void SetTimer(std::function<void()> onComplete, float time);
    // `onStop` runs instead of `onComplete` when the timer is stopped before it completes.
    void UpdateTimer(std::function<void(float)> onUpdate, std::function<void()> onComplete, float time,
                     std::function<void()> onStop = nullptr);
    // Every pending timer ends without completing (the branches waiting on them never go on).
    void StopTimers();

    void Update() override;
    size_t TimerCount() const { return mTimeKeepers.size(); }

    // The trigger controller's timers on this device, or nullptr.
    static TriggerTimerController* Current();

private:
    std::vector<std::shared_ptr<TimeKeeper>> mTimeKeepers;
    std::shared_ptr<TimeKeeper> mTimeKeeperToClear;
};

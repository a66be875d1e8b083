/*
 * Reads and changes the TimeState of whichever runtime is current at the call. With none current,
 * all calls share one static fallback that starts at the defaults and keeps what the setters
 * write.
 */
#include "platform/core/Time.h"

#include "platform/core/Runtime.h"

namespace platform::Time {

static TimeState& State() {
    static TimeState none;
    Runtime* rt = Runtime::Current();
    return rt ? rt->time() : none;
}

float deltaTime() {
    const TimeState& t = State();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float unscaledDeltaTime() { return State().unscaledDeltaTime; }
float fixedDeltaTime() { return State().fixedDeltaTime; }
void SetFixedDeltaTime(float seconds) {
    // Steps of 0.0001 or less, negatives and NaN leave the old step in place.
    if (seconds > 0.0001f) State().fixedDeltaTime = seconds;
}
float time() { return static_cast<float>(State().time); }
float unscaledTime() { return static_cast<float>(State().unscaledTime); }
double realtimeSinceStartup() { return State().realtime; }
int64_t frameCount() { return State().frameCount; }
float timeScale() { return State().timeScale; }
void SetTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }

}  // namespace platform::Time

// Time of the current device. Seconds; "scaled" time follows timeScale, "real" time does not.
// Inside FixedUpdate and the physics step, deltaTime() is the fixed step.
#pragma once

#include <cstdint>

namespace platform {

struct TimeState {
    double time = 0;             // scaled seconds since start
    double unscaledTime = 0;
    double realtime = 0;         // real seconds since start (simulated clock: unscaled time)
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

namespace Time {
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
void SetFixedDeltaTime(float seconds);
float time();
float unscaledTime();
double realtimeSinceStartup();
int64_t frameCount();
float timeScale();
void SetTimeScale(float scale);
}  // namespace Time

}  // namespace platform

// CoroutineExtensions: run a callback later without a component of its own. Each returns a
// routine that the caller starts on one of its components (Component::StartRoutine); the
// callback is never called if that component's object is destroyed or deactivated first.
#pragma once

#include <functional>

#include "platform/core/Routine.h"

class CoroutineExtensions {
public:
    // Waits one frame, then calls action once.
    static platform::Routine ActNextUpdate(std::function<void()> action);
    // Waits delay seconds of scaled game time, then calls action once.
    static platform::Routine ActAfterDelay(std::function<void()> action, float delay);
};

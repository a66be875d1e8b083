// Internal: the scheduler's record of one started routine.
#pragma once

#include <coroutine>
#include <functional>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Routine.h"

namespace platform {
class Component;
}

namespace platform::detail {

struct RoutineTask {
    Runtime* runtime = nullptr;
    RoutineId id = 0;
    Routine::Handle root;
    std::coroutine_handle<> current;  // innermost routine: the one to resume
    Component* owner = nullptr;       // cleared when the owner stops it
    WaitKind kind = WaitKind::None;
    double until = 0;
    int64_t frame = 0;
    std::function<bool()> predicate;
    AsyncOp operation;
    bool running = false;
    bool stopped = false;
    bool done = false;
    bool finished() const { return done || stopped; }
};

}  // namespace platform::detail

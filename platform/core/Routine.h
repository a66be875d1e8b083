// Routine: a timed routine as a C++20 coroutine. Start it on a component; it stops when that
// component's object is deactivated or destroyed, or by StopRoutine/StopAllRoutines. Inside,
// wait with:
//   co_await NextFrame();        // the next frame, after Update
//   co_await Seconds(t);         // t seconds of scaled game time
//   co_await RealSeconds(t);     // t seconds of real (unscaled) time
//   co_await Until(predicate);   // the first frame the predicate holds (at once if it does)
//   co_await EndOfFrame();       // after LateUpdate of this frame
//   co_await operation;          // an AsyncOp (scene load/unload) finishing
//   co_await OtherRoutine(...);  // a nested routine, run to its end
// Write routines as member functions taking parameters by value; never capture locals by
// reference, because the frame outlives the caller's stack.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

#include "platform/core/AsyncOperation.h"

namespace platform {

class Runtime;
using RoutineId = uint64_t;

namespace detail {
struct RoutineTask;

enum class WaitKind : uint8_t { None, NextFrame, Seconds, RealSeconds, Until, EndOfFrame, Operation };

struct RoutinePromiseBase {
    RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;
};
// Records what the task waits for; defined with the scheduler.
void SetWait(RoutineTask* task, std::coroutine_handle<> current, WaitKind kind, double seconds,
             std::function<bool()> predicate, AsyncOp op);
}  // namespace detail

class [[nodiscard]] Routine {
public:
    struct promise_type : detail::RoutinePromiseBase {
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : mHandle(h) {}
    Routine(Routine&& o) noexcept : mHandle(o.mHandle) { o.mHandle = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (mHandle) mHandle.destroy();
            mHandle = o.mHandle;
            o.mHandle = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (mHandle) mHandle.destroy();
    }

    bool valid() const { return static_cast<bool>(mHandle); }
    Handle Release() {
        Handle h = mHandle;
        mHandle = {};
        return h;
    }

    // Awaiting a routine runs it nested, to its end.
    bool await_ready() const noexcept { return !mHandle || mHandle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle mHandle;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(h.promise().task, h, detail::WaitKind::NextFrame, 0, {}, {});
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(h.promise().task, h, detail::WaitKind::EndOfFrame, 0, {}, {});
    }
    void await_resume() const noexcept {}
};

struct Seconds {
    explicit Seconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(h.promise().task, h, detail::WaitKind::Seconds, seconds, {}, {});
    }
    void await_resume() const noexcept {}
};

struct RealSeconds {
    explicit RealSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(h.promise().task, h, detail::WaitKind::RealSeconds, seconds, {}, {});
    }
    void await_resume() const noexcept {}
};

struct Until {
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) {
        detail::SetWait(h.promise().task, h, detail::WaitKind::Until, 0, std::move(predicate), {});
    }
    void await_resume() const noexcept {}
};

template <class Promise>
void AsyncOp::await_suspend(Promise handle) {
    detail::SetWait(handle.promise().task, handle, detail::WaitKind::Operation, 0, {}, *this);
}

}  // namespace platform

// AsyncOperation: a piece of work that finishes in a later frame (a scene load or unload). A
// routine waits for one with `co_await op;`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct AsyncOperationState {
    bool done = false;
    bool ok = true;
    float progress = 0.0f;
    std::string error;
    std::vector<std::function<void()>> onCompleted;
};

class AsyncOp {
public:
    AsyncOp() = default;
    static AsyncOp Make() {
        AsyncOp op;
        op.mState = std::make_shared<AsyncOperationState>();
        return op;
    }
    static AsyncOp Done(bool ok = true, std::string error = {}) {
        AsyncOp op = Make();
        op.Complete(ok, std::move(error));
        return op;
    }

    bool valid() const { return static_cast<bool>(mState); }
    bool isDone() const { return !mState || mState->done; }
    bool succeeded() const { return mState && mState->done && mState->ok; }
    float progress() const { return mState ? mState->progress : 1.0f; }
    const std::string& error() const;
    // Called once when the operation completes (at once when it already has).
    void OnCompleted(std::function<void()> callback);
    void Complete(bool ok = true, std::string error = {});

    // Awaitable from a routine.
    bool await_ready() const { return isDone(); }
    template <class Promise>
    void await_suspend(Promise handle);
    void await_resume() const {}

private:
    std::shared_ptr<AsyncOperationState> mState;
};

}  // namespace platform

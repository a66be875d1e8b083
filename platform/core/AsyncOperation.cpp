/*
 * Completes an operation once and runs its waiting callbacks; copies of an AsyncOp share one
 * state.
 */
#include "platform/core/AsyncOperation.h"

namespace platform {

const std::string& AsyncOp::error() const {
    static const std::string kNone;
    return mState ? mState->error : kNone;
}

void AsyncOp::OnCompleted(std::function<void()> callback) {
    if (!callback) return;
    if (isDone()) {
        callback();
        return;
    }
    mState->onCompleted.push_back(std::move(callback));
}

void AsyncOp::Complete(bool ok, std::string error) {
    if (!mState || mState->done) return;
    mState->done = true;
    mState->ok = ok;
    mState->progress = 1.0f;
    mState->error = std::move(error);
    // Moved out first: done is already set, so a callback that calls OnCompleted runs its argument
    // immediately and leaves this loop undisturbed.
    auto callbacks = std::move(mState->onCompleted);
    for (auto& cb : callbacks) cb();
}

}  // namespace platform

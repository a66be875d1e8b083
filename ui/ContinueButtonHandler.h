// ContinueButtonHandler: a screen's one replaceable "continue" callback, run when the screen's
// button calls OnClickContinue. With `oncePerSetup`, only the first click after each setup runs
// it, so a double tap cannot act twice.
#pragma once

#include <functional>

class ContinueButtonHandler {
public:
    // Inherited by the screen; a screen with handlers of its own lists these with
    // ContinueButtonHandler::UiMethods(m).
    template <class M>
    static void UiMethods(M& m) {
        m("OnClickContinue", &ContinueButtonHandler::OnClickContinue);
    }

    void SetContinue(std::function<void()> callback, bool oncePerSetup = false) {
        mOnContinue = std::move(callback);
        mOncePerSetup = oncePerSetup;
        mClicked = false;
    }
    void OnClickContinue() {
        if (mOncePerSetup && mClicked) return;
        mClicked = true;
        if (auto cb = mOnContinue) cb();  // a copy: the callback may set up a new one
    }

private:
    std::function<void()> mOnContinue;
    bool mOncePerSetup = false;
    bool mClicked = false;
};

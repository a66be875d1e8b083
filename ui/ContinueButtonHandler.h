// ContinueButtonHandler: a screen's one replaceable "continue" callback, run when the screen's
// button calls OnClickContinue. With `oncePerSetup`, only the first click after each setup runs
// it, so a double tap cannot act twice.
#pragma once

#include <functional>
#include <string_view>

#include "platform/ui/UiEvent.h"

class ContinueButtonHandler : public platform::IUiHandler {
public:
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
    bool OnUiCall(std::string_view method, std::string_view) override {
        if (method != "OnClickContinue") return false;
        OnClickContinue();
        return true;
    }

private:
    std::function<void()> mOnContinue;
    bool mOncePerSetup = false;
    bool mClicked = false;
};

// WarningScreen: the safety warning; its button calls the state's continue callback.
#pragma once

#include <functional>

#include "director/DirectorView.h"
#include "director/IFrontEndScreens.h"
#include "platform/ui/UiEvent.h"

class WarningScreen : public DirectorScreenBase, public IWarningScreen, public platform::IUiHandler {
public:
    DirectorViewScreens GetScreenId() const override { return DirectorViewScreens::Warning; }
    void SetUpOnClickContinue(std::function<void()> callback) override { mOnContinue = std::move(callback); }
    void OnClickContinue() {
        if (auto cb = mOnContinue) cb();
    }
    bool OnUiCall(std::string_view method, std::string_view) override {
        if (method != "OnClickContinue") return false;
        OnClickContinue();
        return true;
    }

private:
    std::function<void()> mOnContinue;
};

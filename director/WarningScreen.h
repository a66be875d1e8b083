// WarningScreen: the safety warning; its button calls the state's continue callback.
#pragma once

#include <functional>

#include "director/DirectorView.h"
#include "director/IFrontEndScreens.h"
#include "ui/ContinueButtonHandler.h"

class WarningScreen : public DirectorScreenBase, public IWarningScreen, public ContinueButtonHandler {
public:
    DirectorViewScreens GetScreenId() const override { return DirectorViewScreens::Warning; }
    void SetUpOnClickContinue(std::function<void()> callback) override { SetContinue(std::move(callback)); }
};

// EndScreen: the win or lose page of a finished scenario. Continue acts once per setup, so a
// double tap cannot start two restarts.
#pragma once

#include <functional>

#include "director/DirectorView.h"
#include "director/IFrontEndScreens.h"
#include "platform/core/Object.h"
#include "ui/ContinueButtonHandler.h"

class EndScreen : public DirectorScreenBase, public IEndScreen, public ContinueButtonHandler {
public:
    platform::Ref<platform::GameObject> _WinScreen;
    platform::Ref<platform::GameObject> _LoseScreen;

    template <class V>
    void Fields(V& v) {
        v("_WinScreen", _WinScreen);
        v("_LoseScreen", _LoseScreen);
    }

    DirectorViewScreens GetScreenId() const override { return DirectorViewScreens::End; }
    void SetUpOnClickContinue(std::function<void()> callback) override { SetContinue(std::move(callback), true); }
    void ShowWinScreen() override { ShowPages(true); }
    void ShowLoseScreen() override { ShowPages(false); }

private:
    void ShowPages(bool won) {
        if (_WinScreen) _WinScreen->SetActive(won);
        if (_LoseScreen) _LoseScreen->SetActive(!won);
    }
};

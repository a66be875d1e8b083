// EndScreen: the win or lose page of a finished scenario. Continue acts once per setup, so a
// double tap cannot start two restarts.
#pragma once

#include <functional>

#include "director/DirectorView.h"
#include "director/IFrontEndScreens.h"
#include "platform/core/Object.h"
#include "platform/ui/UiEvent.h"

class EndScreen : public DirectorScreenBase, public IEndScreen, public platform::IUiHandler {
public:
    platform::Ref<platform::GameObject> _WinScreen;
    platform::Ref<platform::GameObject> _LoseScreen;

    template <class V>
    void Fields(V& v) {
        v("_WinScreen", _WinScreen);
        v("_LoseScreen", _LoseScreen);
    }

    DirectorViewScreens GetScreenId() const override { return DirectorViewScreens::End; }
    void SetUpOnClickContinue(std::function<void()> callback) override {
        mOnContinue = std::move(callback);
        mContinueClicked = false;
    }
    void ShowWinScreen() override { ShowPages(true); }
    void ShowLoseScreen() override { ShowPages(false); }
    void OnClickContinue() {
        if (mContinueClicked) return;
        mContinueClicked = true;
        if (auto cb = mOnContinue) cb();
    }
    bool OnUiCall(std::string_view method, std::string_view) override {
        if (method != "OnClickContinue") return false;
        OnClickContinue();
        return true;
    }

private:
    void ShowPages(bool won) {
        if (_WinScreen) _WinScreen->SetActive(won);
        if (_LoseScreen) _LoseScreen->SetActive(!won);
    }
    std::function<void()> mOnContinue;
    bool mContinueClicked = false;
};

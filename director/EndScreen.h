// EndScreen: the win or lose page of a finished scenario. Continue acts once per setup, so a
// double tap cannot start two restarts.
#pragma once

#include <functional>

#include "director/DirectorView.h"
#include "director/IFrontEndScreens.h"
#include "platform/core/Object.h"
#include "ui/EndScreenPages.h"

class EndScreen : public DirectorScreenBase, public IEndScreen, public EndScreenPages {
public:
    template <class V>
    void Fields(V& v) {
        EndScreenPages::Fields(v);
    }

    DirectorViewScreens GetScreenId() const override { return DirectorViewScreens::End; }
    void SetUpOnClickContinue(std::function<void()> callback) override { SetContinue(std::move(callback), true); }
    void ShowWinScreen() override { ShowPages(true); }
    void ShowLoseScreen() override { ShowPages(false); }
};

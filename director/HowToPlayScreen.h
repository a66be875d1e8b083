// HowToPlayScreen: pages in order, one shown at a time. Next on the last page continues (the
// state's callback); previous steps back down to the first page and does nothing there. Next
// also moves on from the first page, which previous can reach: otherwise a person who stepped
// back to it could never go forward again.
#pragma once

#include <functional>
#include <vector>

#include "director/DirectorView.h"
#include "director/HowToPlaySubScreen.h"
#include "director/IFrontEndScreens.h"
#include "platform/core/Object.h"

class HowToPlayScreen : public DirectorScreenBase, public IHowToPlayScreen {
public:
    std::vector<platform::Ref<HowToPlaySubScreen>> _SubScreens;

    template <class V>
    void Fields(V& v) {
        v("_SubScreens", _SubScreens);
    }

    DirectorViewScreens GetScreenId() const override { return DirectorViewScreens::HowToPlay; }
    void ShowInitialScreen() override;
    void SetUpOnClickContinue(std::function<void()> callback) override { mOnContinue = std::move(callback); }

    void OnClickStart();
    void OnClickPrevious();
    template <class M>
    static void UiMethods(M& m) {
        m("OnClickStart", &HowToPlayScreen::OnClickStart);
        m("OnClickPrevious", &HowToPlayScreen::OnClickPrevious);
    }

    // The index of the first page shown, or -1.
    int ShownPage() const;

private:
    bool IsShown(int index) const;
    void SetShown(int index, bool shown);
    std::function<void()> mOnContinue;
};

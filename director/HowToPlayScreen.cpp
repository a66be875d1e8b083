/*
 * Steps through a list of pages without storing an index: the active flags of the page objects are
 * the state, and each click searches for the shown page again. ShowInitialScreen has to leave a
 * page active first, since with none shown both buttons do nothing.
 */
#include "director/HowToPlayScreen.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"

CABIN_REGISTER_COMPONENT(HowToPlayScreen);
CABIN_REGISTER_COMPONENT(HowToPlaySubScreen);

bool HowToPlayScreen::IsShown(int index) const {
    const auto& page = _SubScreens[index];
    return page && page->gameObject().activeSelf();
}

void HowToPlayScreen::SetShown(int index, bool shown) {
    if (const auto& page = _SubScreens[index]) page->gameObject().SetActive(shown);
}

void HowToPlayScreen::ShowInitialScreen() {
    for (auto& page : _SubScreens)
        if (page) page->gameObject().SetActive(page->IsInitialScreen);
}

int HowToPlayScreen::ShownPage() const {
    for (int i = 0; i < static_cast<int>(_SubScreens.size()); ++i)
        if (IsShown(i)) return i;
    return -1;
}

void HowToPlayScreen::OnClickStart() {
    const int shown = ShownPage();
    if (shown < 0) return;
    if (shown == static_cast<int>(_SubScreens.size()) - 1) {
        // Called through a copy, so the callback may replace mOnContinue while it runs.
        if (auto cb = mOnContinue) cb();
        return;
    }
    SetShown(shown, false);
    SetShown(shown + 1, true);
}

void HowToPlayScreen::OnClickPrevious() {
    // Stops at 1, because page 0 has no page before it.
    for (int i = static_cast<int>(_SubScreens.size()) - 1; i >= 1; --i) {
        if (!IsShown(i)) continue;
        SetShown(i, false);
        SetShown(i - 1, true);
        return;
    }
}

/*
 * Indexes the authored pages by type in Start, then sends each menu click through OpenPage, which
 * closes the old page before InfoPages opens the new one. mOpen records which page is up.
 */
#include "director/OptionsScreen.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "ui/InfoPages.h"

CABIN_REGISTER_COMPONENT(OptionsScreen);

void OptionsScreen::Start() {
    mPages.clear();
    // If two entries share a type, the later one wins.
    for (const DirectorMenuScreen& page : _Screens) mPages[page.ScreenName] = &page;
    mIsOtherStoreBuild = false;
    OpenPage(DirectorScreenType::Credits);
}

platform::GameObject* OptionsScreen::PageObject(const DirectorMenuScreen& page) const {
    return (mIsOtherStoreBuild ? page.DisplayScreen_Ios : page.DisplayScreen).get();
}

void OptionsScreen::OpenPage(DirectorScreenType type) {
    platform::Log::Warning("ActorMenu: Show Screen " + platform::EnumName(type));
    // Choosing the page that is already open ends here, so its scroll position is kept.
    if (type == mOpen) return;
    auto it = mPages.find(type);
    // Checked before anything closes, so a type without a page leaves the current one open.
    if (it == mPages.end()) return;
    if (mOpen != DirectorScreenType::None) ClosePage(mOpen);
    const DirectorMenuScreen& page = *it->second;
    InfoPages::Open(PageObject(page), page.Button.get(), _scroll.get(), _TitleText.get());
    StartRoutine(InfoPages::ScrollToTopNextFrame(_scroll));
    mOpen = type;
}

void OptionsScreen::ClosePage(DirectorScreenType type) {
    auto it = mPages.find(type);
    if (it == mPages.end()) return;
    InfoPages::Close(PageObject(*it->second), it->second->Button.get());
}

void OptionsScreen::OnClickBack() {
    if (auto* holder = ViewAs<DirectorScreenHolder>()) holder->ShowScreen(DirectorViewScreens::JoinRoom);
}

#include "director/OptionsScreen.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"

CABIN_REGISTER_COMPONENT(OptionsScreen);

void OptionsScreen::Start() {
    mPages.clear();
    for (const DirectorMenuScreen& page : _Screens) mPages[page.ScreenName] = &page;
    mIsOtherStoreBuild = false;
    OpenPage(DirectorScreenType::Credits);
}

platform::GameObject* OptionsScreen::PageObject(const DirectorMenuScreen& page) const {
    return (mIsOtherStoreBuild ? page.DisplayScreen_Ios : page.DisplayScreen).get();
}

void OptionsScreen::OpenPage(DirectorScreenType type) {
    platform::Log::Warning("ActorMenu: Show Screen " + platform::EnumName(type));
    if (type == mOpen) return;
    auto it = mPages.find(type);
    if (it == mPages.end()) return;
    if (mOpen != DirectorScreenType::None) ClosePage(mOpen);
    const DirectorMenuScreen& page = *it->second;
    platform::GameObject* shown = PageObject(page);
    if (shown) shown->SetActive(true);
    if (page.Button) page.Button->interactable = false;
    if (_scroll && shown) _scroll->content = shown->GetComponent<platform::RectTransform>();
    if (_TitleText && page.Button)
        if (auto* label = page.Button->gameObject().GetComponentInChildren<platform::Text>(true))
            _TitleText->text = label->text;
    StartRoutine(ScrollToTopNextFrame());
    mOpen = type;
}

void OptionsScreen::ClosePage(DirectorScreenType type) {
    auto it = mPages.find(type);
    if (it == mPages.end()) return;
    if (auto* shown = PageObject(*it->second)) shown->SetActive(false);
    if (it->second->Button) it->second->Button->interactable = true;
}

platform::Routine OptionsScreen::ScrollToTopNextFrame() {
    co_await platform::NextFrame();
    if (_scroll) _scroll->SetVerticalNormalizedPosition(1);
}

void OptionsScreen::OnClickBack() {
    if (auto* holder = ViewAs<DirectorScreenHolder>()) holder->ShowScreen(DirectorViewScreens::JoinRoom);
}

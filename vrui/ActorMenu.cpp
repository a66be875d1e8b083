#include "vrui/ActorMenu.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "ui/ButtonTextColourSwitch.h"

CABIN_REGISTER_COMPONENT(ActorMenu);

namespace {
void SetColourSwitch(platform::Button* button, bool enabled) {
    if (!button) return;
    if (auto* colours = button->gameObject().GetComponent<ButtonTextColourSwitch>()) colours->SetColourEnabled(enabled);
}
}  // namespace

void ActorMenu::Awake() {
    mScreenMap.clear();
    for (const MenuScreen& screen : _Screens) mScreenMap.emplace(screen.ScreenName, &screen);
    Hide(false);
}

void ActorMenu::SetUsable(bool usable) {
    if (!_Group) return;
    _Group->alpha = usable ? 1.0f : 0.0f;
    _Group->interactable = usable;
    _Group->blocksRaycasts = usable;
}

void ActorMenu::Show(bool FirstOpen) {
    SetUsable(true);
    if (FirstOpen) {
        ShowScreen(ScreenType::HowToPlay);
    } else {
        OnMenuStateChanged.Invoke(true);
        ShowScreen(ScreenType::Controls);
    }
}

void ActorMenu::Hide(bool applyActions) {
    SetUsable(false);
    if (applyActions) OnMenuStateChanged.Invoke(false);
}

void ActorMenu::ShowScreen(ScreenType type) {
    platform::Log::Warning("ActorMenu: Show Screen " + platform::EnumName(type));
    if (type == mCurrentOpenScreen) return;
    auto it = mScreenMap.find(type);
    if (it == mScreenMap.end()) return;
    if (mCurrentOpenScreen != ScreenType::None) HideScreen(mCurrentOpenScreen);
    const MenuScreen& screen = *it->second;
    if (screen.DisplayScreen) screen.DisplayScreen->SetActive(true);
    SetColourSwitch(screen.Button.get(), false);
    if (screen.Button) screen.Button->interactable = false;
    if (_scroll && screen.DisplayScreen) _scroll->content = screen.DisplayScreen->GetComponent<platform::RectTransform>();
    StartRoutine(ScrollToTopNextFrame());
    mCurrentOpenScreen = type;
    if (_TitleText && screen.Button)
        if (auto* label = screen.Button->gameObject().GetComponentInChildren<platform::Text>(true))
            _TitleText->text = label->text;
}

void ActorMenu::HideScreen(ScreenType type) {
    platform::Log::Warning("ActorMenu: Hide Screen " + platform::EnumName(type));
    auto it = mScreenMap.find(type);
    if (it == mScreenMap.end()) return;
    if (it->second->DisplayScreen) it->second->DisplayScreen->SetActive(false);
    if (it->second->Button) it->second->Button->interactable = true;
    SetColourSwitch(it->second->Button.get(), true);
}

platform::Routine ActorMenu::ScrollToTopNextFrame() {
    co_await platform::NextFrame();
    if (_scroll) _scroll->SetVerticalNormalizedPosition(1);
}

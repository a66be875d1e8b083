/*
 * Switches the menu's visibility and its pages separately. Show and Hide go through SetUsable,
 * which changes the canvas group only, while ShowScreen swaps pages through InfoPages and
 * remembers the open one. Awake has to run first, because ShowScreen finds pages only in the map
 * built there.
 */
#include "vrui/ActorMenu.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "ui/InfoPages.h"

CABIN_REGISTER_COMPONENT(ActorMenu);

void ActorMenu::Awake() {
    mScreenMap.clear();
    // emplace keeps the first entry when two screens share a ScreenName.
    for (const MenuScreen& screen : _Screens) mScreenMap.emplace(screen.ScreenName, &screen);
    // Starts hidden without telling the listeners of OnMenuStateChanged.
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
    // Checked before the old page is closed, so a type without an entry leaves the current page
    // open.
    if (it == mScreenMap.end()) return;
    if (mCurrentOpenScreen != ScreenType::None) HideScreen(mCurrentOpenScreen);
    const MenuScreen& screen = *it->second;
    InfoPages::Open(screen.DisplayScreen.get(), screen.Button.get(), _scroll.get(), _TitleText.get());
    StartRoutine(InfoPages::ScrollToTopNextFrame(_scroll));
    mCurrentOpenScreen = type;
}

void ActorMenu::HideScreen(ScreenType type) {
    platform::Log::Warning("ActorMenu: Hide Screen " + platform::EnumName(type));
    auto it = mScreenMap.find(type);
    if (it == mScreenMap.end()) return;
    InfoPages::Close(it->second->DisplayScreen.get(), it->second->Button.get());
}

// ActorMenu: the VR player's panel of information pages, one button per page and at most one
// page open. The open page stays open while the menu is hidden. Opened on the hand it shows
// the controls and says so (OnMenuStateChanged(true)); placed in the world for the first time it
// shows how to play.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

// Holds the menu's pages as data and routes each request for a page to one place. Fields hands the
// members to a visitor by name, and Awake then indexes _Screens by ScreenName. The OnClick
// handlers and Show all end in ShowScreen, which closes the page in mCurrentOpenScreen before
// opening the next. Visibility is kept apart from this, in _Group, so hiding the menu does not
// touch the page state.
class ActorMenu : public platform::Behaviour {
public:
    enum class ScreenType { None = 0, HowToPlay = 1, TnCs = 2, Controls = 3, Credits = 4, PrivacyPolicy = 5 };

    // One page: its id, the object to display and the button that belongs to it. ShowScreen and
    // HideScreen pass the last two to InfoPages together.
    struct MenuScreen {
        std::string _Name;
        ScreenType ScreenName = ScreenType::None;
        platform::Ref<platform::GameObject> DisplayScreen;
        platform::Ref<platform::Button> Button;
        template <class V>
        void Fields(V& v) {
            v("_Name", _Name);
            v("ScreenName", ScreenName);
            v("DisplayScreen", DisplayScreen);
            v("Button", Button);
        }
    };

    platform::Ref<platform::CanvasGroup> _Group;
    std::vector<MenuScreen> _Screens;
    platform::Ref<platform::Text> _TitleText;
    platform::Ref<platform::ScrollRect> _scroll;

    template <class V>
    void Fields(V& v) {
        v("_Group", _Group);
        v("_Screens", _Screens);
        v("_TitleText", _TitleText);
        v("_scroll", _scroll);
    }
    template <class M>
    static void UiMethods(M& m) {
        m("OnClickWhatYouNeed", &ActorMenu::OnClickWhatYouNeed);
        m("OnClickTnC", &ActorMenu::OnClickTnC);
        m("OnClickControls", &ActorMenu::OnClickControls);
        m("OnClickCredits", &ActorMenu::OnClickCredits);
        m("OnClickPrivacy", &ActorMenu::OnClickPrivacy);
    }

    // Invoked with true by Show(false) and with false by Hide(true). Show(true) and Hide(false)
    // change the menu silently.
    platform::Event<bool> OnMenuStateChanged;

    void Awake() override;
    void Show(bool FirstOpen);
    void Hide(bool applyActions);
    void ShowScreen(ScreenType type);
    void HideScreen(ScreenType type);
    ScreenType CurrentOpenScreen() const { return mCurrentOpenScreen; }

    // Opens the HowToPlay page, although the handler's name differs from the page's.
    void OnClickWhatYouNeed() { ShowScreen(ScreenType::HowToPlay); }
    void OnClickTnC() { ShowScreen(ScreenType::TnCs); }
    void OnClickControls() { ShowScreen(ScreenType::Controls); }
    void OnClickCredits() { ShowScreen(ScreenType::Credits); }
    void OnClickPrivacy() { ShowScreen(ScreenType::PrivacyPolicy); }

private:
    void SetUsable(bool usable);

    // Points into _Screens, so adding or removing entries there after Awake would leave these
    // pointers dangling.
    std::map<ScreenType, const MenuScreen*> mScreenMap;
    // None until the first page opens; ShowScreen returns early when asked for this same page.
    ScreenType mCurrentOpenScreen = ScreenType::None;
};

CABIN_ENUM_NAMES(ActorMenu::ScreenType, {ActorMenu::ScreenType::None, "None"},
                 {ActorMenu::ScreenType::HowToPlay, "HowToPlay"}, {ActorMenu::ScreenType::TnCs, "TnCs"},
                 {ActorMenu::ScreenType::Controls, "Controls"}, {ActorMenu::ScreenType::Credits, "Credits"},
                 {ActorMenu::ScreenType::PrivacyPolicy, "PrivacyPolicy"});

// OptionsScreen: the information pages (terms, credits, privacy), one open at a time, with a
// menu button per page; the open page's button is shown selected (not interactable) and the
// page becomes the scroll view's content, scrolled to the top a frame later.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "director/DirectorView.h"
#include "director/IFrontEndScreens.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

class OptionsScreen : public DirectorScreenBase, public IOptionsScreen {
public:
    // None stands for no open page; the other values are the keys that the menu buttons pass to
    // OpenPage.
    enum class DirectorScreenType { None = 0, TnCs = 1, Credits = 2, PrivacyPolicy = 3 };

    struct DirectorMenuScreen {
        std::string _Name;
        // The key under which Start files this record, so each page needs its own value.
        DirectorScreenType ScreenName = DirectorScreenType::None;
        platform::Ref<platform::GameObject> DisplayScreen;
        platform::Ref<platform::GameObject> DisplayScreen_Ios;  // the page of the other store build
        platform::Ref<platform::Button> Button;
        template <class V>
        void Fields(V& v) {
            v("_Name", _Name);
            v("ScreenName", ScreenName);
            v("DisplayScreen", DisplayScreen);
            v("DisplayScreen_Ios", DisplayScreen_Ios);
            v("Button", Button);
        }
    };

    // Must not grow, shrink or be reordered after Start, because mPages points at its elements.
    std::vector<DirectorMenuScreen> _Screens;
    platform::Ref<platform::Text> _TitleText;
    platform::Ref<platform::ScrollRect> _scroll;

    // Lists only the authored members; the page index and the open page are runtime state and stay
    // out.
    template <class V>
    void Fields(V& v) {
        v("_Screens", _Screens);
        v("_TitleText", _TitleText);
        v("_scroll", _scroll);
    }

    DirectorViewScreens GetScreenId() const override { return DirectorViewScreens::Options; }
    void Start() override;

    void OpenPage(DirectorScreenType type);
    // Still None if Start found no Credits page and nothing has been opened since.
    DirectorScreenType OpenPageType() const { return mOpen; }

    void OnClickTnC() { OpenPage(DirectorScreenType::TnCs); }
    void OnClickCredits() { OpenPage(DirectorScreenType::Credits); }
    void OnClickPrivacy() { OpenPage(DirectorScreenType::PrivacyPolicy); }
    void OnClickBack();
    // The strings are separate from the C++ names, so renaming a method does not change the name
    // it is registered under.
    template <class M>
    static void UiMethods(M& m) {
        m("OnClickTnC", &OptionsScreen::OnClickTnC);
        m("OnClickCredits", &OptionsScreen::OnClickCredits);
        m("OnClickPrivacy", &OptionsScreen::OnClickPrivacy);
        m("OnClickBack", &OptionsScreen::OnClickBack);
    }

private:
    // Leaves mOpen as it was; OpenPage updates it once the new page is up.
    void ClosePage(DirectorScreenType type);
    // Opening and closing both pick the object here, so mIsOtherStoreBuild must not change while a
    // page is open, or the wrong object would be closed.
    platform::GameObject* PageObject(const DirectorMenuScreen& page) const;

    std::map<DirectorScreenType, const DirectorMenuScreen*> mPages;
    // Changes only when OpenPage finds a page for the requested type.
    DirectorScreenType mOpen = DirectorScreenType::None;
    bool mIsOtherStoreBuild = false;
};

// OpenPage logs these names, so a new page type needs an entry here as well.
CABIN_ENUM_NAMES(OptionsScreen::DirectorScreenType, {OptionsScreen::DirectorScreenType::None, "None"},
                 {OptionsScreen::DirectorScreenType::TnCs, "TnCs"},
                 {OptionsScreen::DirectorScreenType::Credits, "Credits"},
                 {OptionsScreen::DirectorScreenType::PrivacyPolicy, "PrivacyPolicy"});

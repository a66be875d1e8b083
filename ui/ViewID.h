// View, widget and popup identifiers of the Director side. The numbers are stored and compared.
#pragma once

#include "platform/core/EnumNames.h"

enum class ViewID { None = 0, DirectorView = 1 };

enum class Widgets {
    StoreFront = 0,
    StartEventWidget = 1,
    BtnBackWidgets = 2,
    BackButtonFrontEndWidgets = 3,
    FrontEndEventBannerWidget = 4,
    FrontEndNavigationButtonsWidget = 5,
    DialogWidget = 6,
};

// Declared for the Director side; no view of the game registers a popup under them.
enum class GlobalPopUps {
    AchievementPopup = 0,
    WordUnlockPopUp = 1,
    OnboardingPopupTop = 2,
    OnboardingPopupCenter = 3,
    OnboardingPopupBottom = 4,
    AgeVerificationPopup = 5,
    GenericOneButtonConfirmationPopup = 6,
    GenericTwoButtonConfirmationPopup = 7,
    SubscribePopup = 8,
    PolicyPopup = 9,
};

enum class InitialLandingScreens { Default = 0 };

CABIN_ENUM_NAMES(ViewID, {ViewID::None, "None"}, {ViewID::DirectorView, "DirectorView"});
CABIN_ENUM_NAMES(Widgets, {Widgets::StoreFront, "StoreFront"}, {Widgets::StartEventWidget, "StartEventWidget"},
                 {Widgets::BtnBackWidgets, "BtnBackWidgets"},
                 {Widgets::BackButtonFrontEndWidgets, "BackButtonFrontEndWidgets"},
                 {Widgets::FrontEndEventBannerWidget, "FrontEndEventBannerWidget"},
                 {Widgets::FrontEndNavigationButtonsWidget, "FrontEndNavigationButtonsWidget"},
                 {Widgets::DialogWidget, "DialogWidget"});
CABIN_ENUM_NAMES(InitialLandingScreens, {InitialLandingScreens::Default, "Default"});

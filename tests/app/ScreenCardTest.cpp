// A terminal card shows what a person reads on the screen: an objective line still blank
// ("________") is no text, a button's label is its control.
#include <gtest/gtest.h>

#include "app/play/ScreenCard.h"

TEST(ScreenCard, BlanksAreNoTextAndButtonsAreNumbered) {
    const std::vector<platform::WidgetInfo> widgets = {
        {"/VR_GameLoop/Objectives/Objective1", "Text", "I need to find a key", true, false},
        {"/VR_GameLoop/Objectives/Objective2", "Text", "________", true, false},
        {"/VR_GameLoop/Objectives/Objective3", "Text", " ____ ", true, false},
        {"/VR_GameLoop/Menu", "Button", "", true, true},
        {"/VR_GameLoop/Menu/Label", "Text", "Menu", true, false},
    };
    const auto card = cabin::play::ScreenCard::From(widgets, "VR_GameLoop");
    EXPECT_EQ(card.texts, std::vector<std::string>{"I need to find a key"});
    ASSERT_EQ(card.controls.size(), 1u);
    EXPECT_EQ(card.controls[0].label, "Menu");
    EXPECT_EQ(card.Format().find("____"), std::string::npos) << card.Format();
}

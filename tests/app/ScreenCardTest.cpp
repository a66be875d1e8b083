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

// The card names what is up: the screen, the menu over it or alone, the loading screen only
// when nothing else is; the loading screen's progress never joins a screen's texts.
TEST(ScreenCard, TheCardNamesWhatIsOnViewAndLeavesTheLoadingProgressOffAScreen) {
    using platform::WidgetInfo;
    const WidgetInfo paper{"Kit/Map/Paper", "Text", "DUSK7341", true, false};
    const WidgetInfo progress{"LoadingScreen/Root/Sub/Message", "Text", "Initial Benchmark 40.8%", true, false};
    const WidgetInfo done{"LoadingScreen/Root/Sub/Message", "Text", "Benchmark Success!", true, false};
    const WidgetInfo close{"Panel/ActorMenu/CloseButton", "Button", "", true, true};
    const WidgetInfo closeLabel{"Panel/ActorMenu/CloseButton/Label", "Text", "Close", true, false};
    struct Case {
        const char* what;
        std::vector<WidgetInfo> widgets;
        cabin::play::ScreenCard::OnView view;
        std::string format;
    };
    const std::vector<Case> cases = {
        {"a screen under the loading screen", {paper, progress}, {"VR_GameLoop", false, "LoadingScreen/Root"},
         "+-- VR_GameLoop\n|  DUSK7341\n|  (nothing to press)\n+--\n"},
        {"the menu alone, the benchmark still running", {close, closeLabel, progress}, {"", true, "LoadingScreen/Root"},
         "+-- Menu\n|  [1] Close\n+--\n"},
        {"the menu over a screen", {paper, close, closeLabel, done}, {"VR_GameLoop", true, "LoadingScreen/Root"},
         "+-- VR_GameLoop + Menu\n|  DUSK7341\n|  [1] Close\n+--\n"},
        {"the loading screen alone", {progress}, {"", false, "LoadingScreen/Root"},
         "+-- Loading\n|  Initial Benchmark 40.8%\n|  (nothing to press)\n+--\n"},
        {"nothing up", {}, {}, "+-- (nothing on view)\n|  (nothing to press)\n+--\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(cabin::play::ScreenCard::Of(c.widgets, c.view).Format(), c.format) << c.what;

    // The progress climbing under a screen leaves its card the same, so it is printed once it
    // holds still.
    const WidgetInfo later{"LoadingScreen/Root/Sub/Message", "Text", "Initial Benchmark 41.2%", true, false};
    EXPECT_EQ(cabin::play::ScreenCard::Of({paper, progress}, {"VR_GameLoop", false, "LoadingScreen/Root"}),
              cabin::play::ScreenCard::Of({paper, later}, {"VR_GameLoop", false, "LoadingScreen/Root"}));
}

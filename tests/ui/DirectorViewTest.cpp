/*
 * Drives the director's view through the UI manager, with the game's own content, and checks what
 * is shown and what the callbacks receive. Each test calls Open() first, then shows screens by id
 * and acts on them through their interfaces or with UiInput taps on object paths. Destruction,
 * first-frame work and the scroll reset need an rt.Step() before they can be checked. The last
 * test also loads a second scene for its font manager and follows the view's texts through both
 * modes.
 */
#include <gtest/gtest.h>

#include "director/EndScreen.h"
#include "director/HowToPlayScreen.h"
#include "director/JoinRoomScreen.h"
#include "director/OptionsScreen.h"
#include "director/WarningScreen.h"
#include "platform/core/Settings.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "tests/ui/DirectorUiFixture.h"
#include "ui/FontManager.h"

using namespace platform;

namespace {

const char* const kJoin = "UIRoot/DirectorViewUI/Root/JoinRoomSlot/JoinRoom";

TEST_F(DirectorUi, OpeningTwiceLoadsOnceAndShowsTheLandingScreenAgain) {
    DirectorView* view = Open();
    ASSERT_NE(view, nullptr) << Errors();
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(manager->LoadedUIViews().size(), 1u);
    EXPECT_EQ(manager->LoadedScreenSpaceUIViews().size(), 0u);
    EXPECT_EQ(view->ScreenSpaceViewReference(), nullptr);
    auto* landing = view->GetScreen(DirectorViewScreens::Landing);
    ASSERT_NE(landing, nullptr);
    // The cast gets from the screen pointer to the Component that the same object also is, because
    // the game object is reached through Component.
    EXPECT_TRUE(dynamic_cast<Component*>(landing)->gameObject().activeInHierarchy());

    view->ShowScreen(DirectorViewScreens::Warning);
    auto* warning = dynamic_cast<Component*>(view->GetScreen(DirectorViewScreens::Warning));
    EXPECT_FALSE(dynamic_cast<Component*>(landing)->gameObject().activeSelf());

    // The same pointer and a single child under UIRoot show that the second open reuses the loaded
    // view, while the log count of 2 below shows that its opening code ran again.
    EXPECT_EQ(Open(), view);
    EXPECT_EQ(rt.GetSceneManager().GetActiveScene()->Find("UIRoot")->transform().childCount(), 1);
    // The landing screen is current again; the warning stays visible (nothing hides it).
    EXPECT_EQ(view->ScreenCollection()->CurrentId(), DirectorViewScreens::Landing);
    EXPECT_TRUE(warning->gameObject().activeSelf());
    EXPECT_EQ(rt.GetLog().Count(LogLevel::Info, ">> In UIOverlayViewBase.OpenViewBase()"), 2u);
}

TEST_F(DirectorUi, HistoryKeepsTheTwoLatestIdsAndUnknownIdsChangeNothing) {
    DirectorView* view = Open();
    ASSERT_NE(view, nullptr);
    view->ShowScreen(DirectorViewScreens::Warning);
    view->ShowScreen(DirectorViewScreens::JoinRoom);
    // Shown so far: Landing, Warning, JoinRoom, then the unknown Score. The history runs from
    // newest to oldest and holds two, so Landing has dropped out and Score was not recorded, which
    // leaves JoinRoom, Warning.
    view->ShowScreen(DirectorViewScreens::Score);  // not in the view
    const auto& history = view->ScreenCollection()->ActiveScreenHistory();
    std::vector<DirectorViewScreens> ids(history.begin(), history.end());
    EXPECT_EQ(ids, (std::vector{DirectorViewScreens::JoinRoom, DirectorViewScreens::Warning}));
    EXPECT_NE(view->GetScreen(DirectorViewScreens::GameLoop), nullptr);  // the console, from its template
    auto* join = dynamic_cast<Component*>(view->GetActiveScreen());
    ASSERT_NE(join, nullptr);
    EXPECT_TRUE(join->gameObject().activeInHierarchy());

    // Hiding switches the object off but keeps JoinRoom as the current id, so the next ShowScreen
    // starts from a current screen that is already inactive and must leave it so.
    view->HideActiveScreen(true);
    EXPECT_FALSE(join->gameObject().activeSelf());
    EXPECT_EQ(view->ScreenCollection()->CurrentId(), DirectorViewScreens::JoinRoom);
    view->ShowScreen(DirectorViewScreens::End);
    EXPECT_FALSE(join->gameObject().activeSelf());
    EXPECT_TRUE(dynamic_cast<Component*>(view->GetActiveScreen())->gameObject().activeInHierarchy());
}

TEST_F(DirectorUi, CloseClearsTheActiveViewAndAMissingTemplateChangesNothing) {
    DirectorView* view = Open();
    ASSERT_NE(view, nullptr);
    manager->CloseAllViews();
    EXPECT_TRUE(manager->LoadedUIViews().empty());
    EXPECT_EQ(manager->ActiveOverlayView(), view);  // CloseAllViews leaves it as it was
    // CloseAllViews empties the list at once, but the view object lives until this step. The old
    // pointer must not be used afterwards, so view is assigned again below.
    rt.Step();
    EXPECT_EQ(manager->ActiveOverlayView(), nullptr);  // the view object is gone

    view = Open();
    ASSERT_NE(view, nullptr);
    // Closing by id clears the active view at once, with no step in between, unlike CloseAllViews.
    manager->CloseUiView(ViewID::DirectorView);
    EXPECT_EQ(manager->ActiveOverlayView(), nullptr);

    view = Open();
    manager->OpenUIView(ViewID::None);  // no "Prefabs/UI/NoneUI"
    EXPECT_TRUE(HasError("UI Path: [Prefabs/UI/NoneUI] does not exist!")) << Errors();
    EXPECT_EQ(manager->ActiveOverlayView(), view);
    EXPECT_EQ(manager->LoadedUIViews().size(), 1u);
}

TEST_F(DirectorUi, JoinRoomShowsFeedbackAndHandsOverTheTypedName) {
    ASSERT_NE(Open(), nullptr);
    auto* join = Show<IJoinRoomScreen>(DirectorViewScreens::JoinRoom);
    ASSERT_NE(join, nullptr);
    auto* screen = dynamic_cast<JoinRoomScreen*>(join);
    std::string joined;
    join->SetUpOnClickJoinEvent([&](const std::string& name) { joined = name; });
    // Counts as shown only when the Text is both active and enabled. A missing object also gives
    // false, so the first check, which expects true, proves that the path is right before the
    // later one expects false.
    const auto placeholderShown = [] {
        auto* placeholder = UiInput::FindObject(std::string(kJoin) + "/RoomNameInput/Placeholder");
        return placeholder && placeholder->GetComponent<Text>()->isActiveAndEnabled();
    };
    EXPECT_TRUE(placeholderShown()) << "the example name shows in the empty field";
    EXPECT_EQ(UiInput::Type(std::string(kJoin) + "/RoomNameInput", "EUROPE1234"), UiInputResult::Delivered);
    EXPECT_FALSE(placeholderShown()) << "typed text is not drawn over the example";
    EXPECT_EQ(UiInput::Tap(std::string(kJoin) + "/JoinButton"), UiInputResult::Delivered);
    EXPECT_EQ(joined, "EUROPE1234");

    join->DisableJoinButton();
    joined.clear();
    EXPECT_EQ(UiInput::Tap(std::string(kJoin) + "/JoinButton"), UiInputResult::NotInteractable);
    EXPECT_EQ(joined, "");
    join->EnableJoinButton();
    // A tap on the label inside the button reaches the button. The name arrives again without
    // retyping, so the field keeps its text after a join.
    EXPECT_EQ(UiInput::Tap(std::string(kJoin) + "/JoinButton/Label"), UiInputResult::Delivered);
    EXPECT_EQ(joined, "EUROPE1234");

    join->ShowPlayerFeedback(JoinRoomMessageType::TryingToConnect);
    EXPECT_EQ(screen->_PlayerFeedback->text, "Connecting to the Actor's room...");
    // The last record of a type wins; a type without a record leaves the line as it was.
    screen->_JoinRoomMessages.push_back({JoinRoomMessageType::InvalidRoomCode, "first"});
    screen->_JoinRoomMessages.push_back({JoinRoomMessageType::InvalidRoomCode, "second"});
    join->ShowPlayerFeedback(JoinRoomMessageType::InvalidRoomCode);
    EXPECT_EQ(screen->_PlayerFeedback->text, "second");
    std::erase_if(screen->_JoinRoomMessages,
                  [](auto& m) { return m.messageType == JoinRoomMessageType::EnterCode; });
    join->ShowPlayerFeedback(JoinRoomMessageType::EnterCode);
    EXPECT_EQ(screen->_PlayerFeedback->text, "second");

    join->ShowCurrentServer("eu");
    EXPECT_EQ(screen->_ServerButtonText->text, "Current Server: eu\n\nChange?");
}

TEST_F(DirectorUi, MenuAndBackMoveBetweenJoinRoomAndOptions) {
    DirectorView* view = Open();
    Show<IJoinRoomScreen>(DirectorViewScreens::JoinRoom);
    EXPECT_EQ(UiInput::Tap(std::string(kJoin) + "/MenuButton"), UiInputResult::Delivered);
    EXPECT_EQ(view->ScreenCollection()->CurrentId(), DirectorViewScreens::Options);
    // The result is Inactive because the whole join screen is now hidden; a button that is shown
    // but disabled gives NotInteractable instead.
    EXPECT_EQ(UiInput::Tap(std::string(kJoin) + "/JoinButton"), UiInputResult::Inactive);
    rt.Step();  // the options screen's first frame opens Credits
    auto* options = view->GetScreenAs<OptionsScreen>(DirectorViewScreens::Options);
    EXPECT_EQ(options->OpenPageType(), OptionsScreen::DirectorScreenType::Credits);
    EXPECT_EQ(options->_TitleText->text, "Credits");
    const std::string o = "UIRoot/DirectorViewUI/Root/OptionsSlot/Options";
    EXPECT_EQ(UiInput::Tap(o + "/Menu/CreditsButton"), UiInputResult::NotInteractable);

    EXPECT_EQ(UiInput::Tap(o + "/Menu/PrivacyButton"), UiInputResult::Delivered);
    EXPECT_EQ(options->_TitleText->text, "Privacy");
    EXPECT_FALSE(UiInput::FindObject(o + "/Scroll/CreditsPage")->activeSelf());
    EXPECT_TRUE(UiInput::FindObject(o + "/Scroll/PrivacyPage")->activeSelf());
    EXPECT_EQ(options->_scroll->content->gameObject().name(), "PrivacyPage");
    // Moved to 0.3 after the page change, yet back at 1 (the top) after the next frame: the reset
    // is carried out in that frame, not during the tap, and overrides a position set in between.
    options->_scroll->SetVerticalNormalizedPosition(0.3f);
    rt.Step();
    EXPECT_FLOAT_EQ(options->_scroll->verticalNormalizedPosition(), 1.0f);

    // The page already open: the warning, and nothing else (no scroll reset either).
    options->_scroll->SetVerticalNormalizedPosition(0.3f);
    // Cleared so that the warning below can come only from the second request. The handler is then
    // called directly, because an open page's button takes no taps, as Credits showed above.
    rt.GetLog().Clear();
    options->OnClickPrivacy();
    rt.Step();
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Warning, "ActorMenu: Show Screen PrivacyPolicy"));
    EXPECT_FLOAT_EQ(options->_scroll->verticalNormalizedPosition(), 0.3f);
    EXPECT_TRUE(UiInput::FindObject(o + "/Scroll/PrivacyPage")->activeSelf());

    EXPECT_EQ(UiInput::Tap(o + "/BackButton"), UiInputResult::Delivered);
    EXPECT_EQ(view->ScreenCollection()->CurrentId(), DirectorViewScreens::JoinRoom);
}

TEST_F(DirectorUi, HowToPlayStepsThroughItsPagesAndContinuesFromTheLast) {
    ASSERT_NE(Open(), nullptr);
    auto* how = Show<IHowToPlayScreen>(DirectorViewScreens::HowToPlay);
    ASSERT_NE(how, nullptr);
    auto* screen = dynamic_cast<HowToPlayScreen*>(how);
    int continued = 0;
    how->SetUpOnClickContinue([&] { ++continued; });
    how->ShowInitialScreen();
    // Index of the last page. At least three pages are needed so that the first, a middle and the
    // last page differ.
    const int last = static_cast<int>(screen->_SubScreens.size()) - 1;
    ASSERT_GE(last, 2);
    EXPECT_EQ(screen->ShownPage(), 0);
    screen->OnClickPrevious();  // at the first page: nothing
    EXPECT_EQ(screen->ShownPage(), 0);
    const std::string h = "UIRoot/DirectorViewUI/Root/HowToPlaySlot/HowToPlay";
    // Starting at page 0, this makes as many taps as the last index: with three pages, two taps go
    // 0, 1, 2. None of them may run the continue callback; that takes one more tap on the last
    // page.
    for (int i = 1; i <= last; ++i) EXPECT_EQ(UiInput::Tap(h + "/NextButton"), UiInputResult::Delivered);
    EXPECT_EQ(screen->ShownPage(), last);
    EXPECT_EQ(continued, 0);
    UiInput::Tap(h + "/NextButton");
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(screen->ShownPage(), last);
    UiInput::Tap(h + "/PreviousButton");
    EXPECT_EQ(screen->ShownPage(), last - 1);
    int shown = 0;
    for (auto& page : screen->_SubScreens) shown += page->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

TEST_F(DirectorUi, EndScreenContinuesOncePerSetupAndWarningContinues) {
    ASSERT_NE(Open(), nullptr);
    auto* end = Show<IEndScreen>(DirectorViewScreens::End);
    ASSERT_NE(end, nullptr);
    auto* screen = dynamic_cast<EndScreen*>(end);
    int continued = 0;
    end->SetUpOnClickContinue([&] { ++continued; });
    end->ShowLoseScreen();
    EXPECT_FALSE(screen->_WinScreen->activeSelf());
    EXPECT_TRUE(screen->_LoseScreen->activeSelf());
    const std::string e = "UIRoot/DirectorViewUI/Root/EndSlot/End/ContinueButton";
    // Two taps count once, so the first uses up the callback. A new setup arms the button again: 1
    // + 10 = 11, where the old callback running too would have made 12.
    UiInput::Tap(e);
    UiInput::Tap(e);
    EXPECT_EQ(continued, 1);
    end->SetUpOnClickContinue([&] { continued += 10; });
    UiInput::Tap(e);
    EXPECT_EQ(continued, 11);

    auto* warning = Show<IWarningScreen>(DirectorViewScreens::Warning);
    ASSERT_NE(warning, nullptr);
    // Tapped before a callback is set: the tap is still delivered and, as the last line checks,
    // logs no error.
    EXPECT_EQ(UiInput::Tap("UIRoot/DirectorViewUI/Root/WarningSlot/Warning/ContinueButton"), UiInputResult::Delivered);
    int warned = 0;
    warning->SetUpOnClickContinue([&] { ++warned; });
    UiInput::Tap("UIRoot/DirectorViewUI/Root/WarningSlot/Warning/ContinueButton");
    EXPECT_EQ(warned, 1);
    EXPECT_EQ(Errors(), "");
}

}  // namespace

// The shared UI scene brings the font manager; the view's texts, loaded before or after it,
// take the reading font at their authored size and follow the dyslexic mode both ways.
TEST_F(DirectorUi, TheViewsTextsFollowTheReadingFontAndTheDyslexicMode) {
    ASSERT_NE(Open(), nullptr) << Errors();
    // Authored sizes are read before the font manager exists, because it later changes fontSize in
    // place. Each Ref is tested before use below, so a destroyed text fails the test instead of
    // being read.
    std::vector<std::pair<Ref<Text>, int>> texts;
    for (Text* text : rt.GetSceneManager().GetActiveScene()->Find("UIRoot")->GetComponentsInChildren<Text>(true))
        texts.emplace_back(Ref<Text>(text), text->fontSize);
    ASSERT_GT(texts.size(), 3u);

    rt.GetSceneManager().LoadScene("12_UI");
    FontManager* fonts = FontManager::Get();
    ASSERT_NE(fonts, nullptr);
    ASSERT_NE(fonts->DyslexicFont, nullptr);
    // The expected size is worked out from the authored size each time, not from the current one,
    // so switching modes back and forth must not add up.
    const auto sizeFor = [&](int authored) { return fonts->IsUsingDyslexicFont() ? fonts->GetFontSize(authored) : authored; };
    const auto expectAll = [&](const std::shared_ptr<Font>& font, float spacing, const char* when) {
        SCOPED_TRACE(when);
        // Keeps the size check from passing with nothing mapped: in dyslexic mode at least one
        // text must differ from its authored size, and in normal mode none may.
        bool someMapped = false;
        for (const auto& [text, authored] : texts) {
            ASSERT_TRUE(text);
            EXPECT_EQ(text->font, font) << text->text;
            EXPECT_FLOAT_EQ(text->lineSpacing, spacing);
            EXPECT_EQ(text->fontSize, sizeFor(authored)) << text->text;
            someMapped |= text->fontSize != authored;
        }
        EXPECT_EQ(someMapped, fonts->IsUsingDyslexicFont());  // the content maps a size it uses
    };
    expectAll(fonts->Font, 1, "manager appears after the view");

    fonts->EnableDyslexicFont();
    expectAll(fonts->DyslexicFont, 0.8f, "dyslexic mode on");
    EXPECT_EQ(rt.GetSettings().GetInt(FontManager::DYSLEXIC_KEY), 1);

    // A view made afresh while the mode is on; the same template gives its texts in the same order.
    Transform& uiRoot = rt.GetSceneManager().GetActiveScene()->Find("UIRoot")->transform();
    // The step completes the destruction, so Open() builds a new view and the old texts are not
    // collected along with the new ones.
    Object::Destroy(&uiRoot.GetChild(0)->gameObject());
    rt.Step();
    ASSERT_NE(Open(), nullptr) << Errors();
    const auto again = uiRoot.gameObject().GetComponentsInChildren<Text>(true);
    ASSERT_EQ(again.size(), texts.size());
    // Only the references are replaced. The authored sizes stay from the first view, since the new
    // texts may already have mapped sizes when they are collected here.
    for (size_t i = 0; i < again.size(); ++i) texts[i].first = Ref<Text>(again[i]);
    expectAll(fonts->DyslexicFont, 0.8f, "a view made while the mode is on");

    fonts->DisableDyslexicFont();
    expectAll(fonts->Font, 1, "dyslexic mode off again");
}

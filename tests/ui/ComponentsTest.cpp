/*
 * Drives UI components in object trees built by code, without scene files, and checks what they
 * show, log or pass on. A test makes a Runtime and enters it with a Scope, then creates objects,
 * taps or drags them by path through UiInput or steps frames, and reads fields and the log. The
 * font manager, popups and delayed buttons are added while their object is inactive, which is
 * switched on once their fields are filled. The open popups and the linked-button flag are reached
 * through static calls, so instances share them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiInput.h"
#include "support/TempContent.h"
#include "ui/FontManager.h"
#include "ui/ScreenAspectRatio.h"
#include "ui/ScrollRectNested.h"
#include "ui/UICustomButtonShape.h"
#include "ui/UIPopupBase.h"
#include "ui/UIPopupCollection.h"
#include "ui/UIScreenCollection.h"
#include "director/EndScreen.h"
#include "director/WarningScreen.h"

using namespace platform;

namespace {

// The object stays inactive until the fonts and the size table are in, so the component has them
// when it is switched on. The table pairs a normal size with its dyslexic one: 24 becomes 20 and
// 32 becomes 28, while a size not listed, such as 30, is kept.
FontManager* MakeFontManager(Runtime& rt) {
    auto* go = GameObject::Create("FontManager");
    go->SetActive(false);
    auto* fonts = go->AddComponent<FontManager>();
    fonts->Font = rt.GetResources().Load<Font>("Fonts/Regular");
    fonts->DyslexicFont = rt.GetResources().Load<Font>("Fonts/Dyslexic");
    fonts->DyslexicFontSizes = {{24, 20}, {32, 28}};
    go->SetActive(true);
    return fonts;
}

// Two runtimes run one after the other on the same user data folder. The first is destroyed at the
// end of its block, so the stored setting is what carries the mode into the second.
TEST(FontManagerMode, DyslexicModeSurvivesARestartThroughStoredSettings) {
    testing_support::TempContent scratch;
    const auto userData = scratch.Folder("user");
    {
        Runtime rt({.name = "d", .contentRoot = testing_support::GameContent(), .userDataDir = userData, .echoLog = false});
        Runtime::Scope scope(rt);
        rt.GetSceneManager().CreateScene("UI");
        FontManager* fonts = MakeFontManager(rt);
        ASSERT_NE(fonts->Font, nullptr);
        EXPECT_FALSE(fonts->IsUsingDyslexicFont());
        EXPECT_EQ(fonts->CurrentLineSpacing, 1);
        EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Info, "Current Font is Cabin Sans"));
        fonts->EnableDyslexicFont();
        EXPECT_TRUE(fonts->IsUsingDyslexicFont());
        EXPECT_EQ(fonts->GetFontSize(24), 20);
        EXPECT_EQ(fonts->GetFontSize(30), 30);
        Text text;
        fonts->ModifyFont(text, 32);
        EXPECT_EQ(text.fontSize, 28);
        EXPECT_EQ(text.font, fonts->DyslexicFont);
        EXPECT_FLOAT_EQ(text.lineSpacing, 0.8f);
    }
    {
        Runtime rt({.name = "d", .contentRoot = testing_support::GameContent(), .userDataDir = userData, .echoLog = false});
        Runtime::Scope scope(rt);
        rt.GetSceneManager().CreateScene("UI");
        FontManager* fonts = MakeFontManager(rt);
        EXPECT_TRUE(fonts->IsUsingDyslexicFont());
        EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Info, "Current Font is OpenDyslexic"));
        EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Info, "Current Line Spacing is 0.8"));
        rt.Step();
        // Writes the stored value directly, past the FontManager's own methods, so the event is
        // needed to make it take up the 0.
        rt.GetSettings().SetInt(FontManager::DYSLEXIC_KEY, 0);
        fonts->OnFontChanged.Invoke();  // anyone may ask for a re-read
        EXPECT_FALSE(fonts->IsUsingDyslexicFont());
    }
}

TEST(AspectRatios, ClassifyTheCommonScreens) {
    struct Case {
        int w, h;
        AspectRatio ratio;
        ScreenAspectRatioAlt::AspectRatio alt;
    };
    using Alt = ScreenAspectRatioAlt::AspectRatio;
    // The two classifiers split the range differently. 2400 / 1080 is about 2.22, the iPhone class
    // for one and 16x10 for the other; a square, with ratio 1, falls to 4x3 in the first and to
    // `other` in the second.
    const Case cases[] = {
        {2400, 1080, AspectRatio::R_iPhone10, Alt::AspectRatio_16x10},
        {1920, 1080, AspectRatio::R_16x9, Alt::AspectRatio_16x9},
        {2160, 1440, AspectRatio::R_3x2, Alt::AspectRatio_3x2},
        {2048, 1536, AspectRatio::R_4x3, Alt::AspectRatio_4x3},
        {1000, 1000, AspectRatio::R_4x3, Alt::other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(ScreenAspectRatio::ForSize(c.w, c.h), c.ratio);
        EXPECT_EQ(ScreenAspectRatioAlt::ForSize(c.w, c.h), c.alt);
    }
    // ForSize() works from its arguments, but GetAspectRatio() reads the current Screen, so this
    // part needs a runtime.
    Runtime rt({.name = "r", .echoLog = false});
    Runtime::Scope scope(rt);
    Screen::SetResolution(2048, 1536);
    EXPECT_EQ(ScreenAspectRatio::GetAspectRatio(), AspectRatio::R_4x3);
}

TEST(ShapedButton, RefusesTouchesOnItsTransparentParts) {
    Runtime rt({.name = "s", .echoLog = false});
    Runtime::Scope scope(rt);
    auto* go = GameObject::Create("Shape");
    auto* image = go->AddComponent<Image>();
    go->AddComponent<Button>();
    go->AddComponent<UICustomButtonShape>();
    EXPECT_EQ(image->alphaHitTestMinimumThreshold, 0.5f);
    // The test varies the image's tint alpha alone. At 0.4, below the threshold of 0.5, the tap is
    // blocked; at exactly 0.5 it goes through, so the limit itself counts as solid.
    image->color.a = 0.4f;
    EXPECT_EQ(UiInput::Tap("Shape"), UiInputResult::Blocked);
    image->color.a = 0.5f;
    EXPECT_EQ(UiInput::Tap("Shape"), UiInputResult::Delivered);
}

// Both viewports are 100 by 100. The outer content is 300 high and the inner one 300 wide, so each
// has 200 to scroll on its own axis, and a drag of 50 moves the normalized position by 50 / 200 =
// 0.25.
TEST(NestedScroll, ACrossDragScrollsTheParent) {
    Runtime rt({.name = "n", .echoLog = false});
    Runtime::Scope scope(rt);
    auto makeScroll = [](GameObject* go, Vec2 contentSize) {
        go->AddComponent<RectTransform>()->sizeDelta = {100, 100};
        go->AddComponent<Image>();
        auto* content = GameObject::Create("Content", &go->transform())->AddComponent<RectTransform>();
        content->sizeDelta = contentSize;
        return content;
    };
    auto* outerObject = GameObject::Create("Outer");
    auto* outerContent = makeScroll(outerObject, {100, 300});
    auto* outer = outerObject->AddComponent<ScrollRect>();
    outer->content = outerContent;
    outer->horizontal = false;
    auto* innerObject = GameObject::Create("Inner", &outerContent->transform());
    auto* innerContent = makeScroll(innerObject, {300, 100});
    auto* inner = innerObject->AddComponent<ScrollRectNested>();
    inner->content = innerContent;
    inner->vertical = false;
    inner->SetParentScrollRect(outer);
    inner->SetHorizontalNormalizedPosition(0);

    // Both settings of broadcastmessage must give the same result. The outer position goes back to
    // 1 first, so each round ends on 1 - 0.25 = 0.75.
    for (bool broadcast : {true, false}) {
        SCOPED_TRACE(broadcast);
        inner->broadcastmessage = broadcast;
        outer->SetVerticalNormalizedPosition(1);
        UiInput::Drag("Outer/Content/Inner", {5, 50});  // mostly vertical: the parent's
        EXPECT_FLOAT_EQ(outer->verticalNormalizedPosition(), 0.75f);
        EXPECT_FLOAT_EQ(inner->horizontalNormalizedPosition(), 0.0f);
        EXPECT_FALSE(inner->routeToParent());
    }
    UiInput::Drag("Outer/Content/Inner", {-50, 5});  // mostly horizontal: its own
    EXPECT_FLOAT_EQ(inner->horizontalNormalizedPosition(), 0.25f);
    EXPECT_FLOAT_EQ(outer->verticalNormalizedPosition(), 0.75f);
}

// Takes its id from a plain field so that a test can change it later and create a duplicate.
class TestPopup : public UIPopupBase {
public:
    std::string id;
    std::string GetPopupId() const override { return id; }
};

TEST(Popups, SharedListAndVolumeHooks) {
    Runtime rt({.name = "p", .echoLog = false});
    Runtime::Scope scope(rt);
    auto* holder = GameObject::Create("Popups");
    auto make = [&](const char* name) {
        auto* go = GameObject::Create(name, &holder->transform());
        go->SetActive(false);
        auto* p = go->AddComponent<TestPopup>();
        p->id = name;
        p->_Root = GameObject::Create("Visuals", &go->transform());
        go->SetActive(true);
        return p;
    };
    TestPopup* a = make("A");
    TestPopup* b = make("B");
    UIPopupCollection popups(*holder);
    EXPECT_TRUE(popups.ContainPopup("A"));
    EXPECT_EQ(popups.GetPopUp("C"), nullptr);
    int lower = 0, louder = 0;
    UIPopupBase::OnShowLowerVolumn() = [&] { ++lower; };
    UIPopupBase::OnHideLouderVolumn() = [&] { ++louder; };
    a->Show();
    b->Show();
    // Lowering fires for each Show(), but the louder hook waits until no popup is left open:
    // hiding A while B is active leaves its count at 0, and hiding B brings it to 1.
    EXPECT_EQ(lower, 2);
    a->Hide();
    EXPECT_EQ(UIPopupBase::ActivePopups(), std::vector<UIPopupBase*>{b});
    EXPECT_EQ(louder, 0);
    // Hide() switches off the visuals under _Root, while the popup's own object stays active.
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_FALSE(a->_Root->activeSelf());
    b->Hide();
    EXPECT_EQ(louder, 1);

    b->id = "A";  // a duplicate id: the collection is empty, and says why
    UIPopupCollection broken(*holder);
    EXPECT_EQ(broken.Count(), 0u);
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error, "UI: two popups have the id 'A': Popups/A and Popups/B; "
                                                      "the view uses none of its popups"));
}

// The id of the EndScreen clashes with nothing, yet the count is 0: one duplicate empties the
// whole collection. Counting the errors shows that the pair yields one message, not one per
// screen.
TEST(Screens, TwoWithOneIdAreNamedInOneError) {
    Runtime rt({.name = "s", .echoLog = false});
    Runtime::Scope scope(rt);
    auto* view = GameObject::Create("View");
    GameObject::Create("Warning", &view->transform())->AddComponent<WarningScreen>();
    GameObject::Create("Copy", &view->transform())->AddComponent<WarningScreen>();
    GameObject::Create("End", &view->transform())->AddComponent<EndScreen>();
    UIScreenCollection<DirectorViewScreens, ViewID> screens(*view, DirectorViewScreens::Warning);
    EXPECT_EQ(screens.Count(), 0u);
    size_t errors = 0;
    for (auto& e : rt.GetLog().Entries()) errors += e.level == LogLevel::Error;
    EXPECT_EQ(errors, 1u);
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error, "UI: two screens have the id Warning: View/Warning and View/Copy; "
                                                      "the view uses none of its screens"));
}

}  // namespace

#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "ui/CameraFOVChanger.h"
#include "ui/DelayedOnClickUIButton.h"

namespace {

// Linked buttons share one playing flag. A tap on Second while First is playing is dropped rather
// than queued, so its count is still 0 after the run; once the flag is down, a new tap on Second
// gets through.
TEST(DelayedButtons, LinkedButtonsTappedTogetherFireOnlyTheFirst) {
    Runtime rt({.name = "b", .frameTime = 0.1, .echoLog = false});
    Runtime::Scope scope(rt);
    rt.GetSceneManager().CreateScene("UI");
    int fired[2] = {0, 0};
    DelayedOnClickUIButton* buttons[2];
    for (int i = 0; i < 2; ++i) {
        auto* go = GameObject::Create(i == 0 ? "First" : "Second");
        go->SetActive(false);
        go->AddComponent<Image>();
        go->AddComponent<Button>();
        auto* delayed = go->AddComponent<DelayedOnClickUIButton>();
        delayed->_AnimatiorReferance = go->AddComponent<Animator>();
        delayed->_IsLinked = true;
        go->SetActive(true);
        buttons[i] = delayed;
    }
    platform::Subscription e0 = buttons[0]->_DelayedOnClickEvents.Add([&] { ++fired[0]; });
    platform::Subscription e1 = buttons[1]->_DelayedOnClickEvents.Add([&] { ++fired[1]; });
    UiInput::Tap("First");
    UiInput::Tap("Second");
    EXPECT_TRUE(DelayedOnClickUIButton::LinkedButtonPlaying());
    // The animation trigger is set at the tap itself, while the click events wait for frames to
    // run.
    EXPECT_TRUE(buttons[0]->_AnimatiorReferance->GetTrigger(DelayedOnClickUIButton::PLAY_TRIGGER));
    EXPECT_EQ(fired[0], 0);
    rt.Run(5);
    EXPECT_EQ(fired[0], 1);
    EXPECT_EQ(fired[1], 0);
    EXPECT_FALSE(DelayedOnClickUIButton::LinkedButtonPlaying());
    UiInput::Tap("Second");
    rt.Run(5);
    EXPECT_EQ(fired[1], 1);
}

// Each size gets a fresh runtime, with the resolution set before the changer is added and a frame
// run before the reading. 2048 / 1536 is 4:3 and gives 40; 1920 / 1080 is 16:9 and gives 60.
TEST(CameraFov, NarrowsOnlyOnFourByThree) {
    for (auto [w, h, fov] : {std::tuple{2048, 1536, 40.0f}, std::tuple{1920, 1080, 60.0f}}) {
        Runtime rt({.name = "c", .echoLog = false});
        Runtime::Scope scope(rt);
        rt.GetSceneManager().CreateScene("Play");
        Screen::SetResolution(w, h);
        auto* go = GameObject::Create("Cam");
        auto* camera = go->AddComponent<Camera>();
        go->AddComponent<CameraFOVChanger>();
        rt.Step();
        EXPECT_EQ(camera->fieldOfView, fov);
    }
}

}  // namespace

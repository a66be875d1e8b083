// The small pieces templates attach: label colours, fading lines, widget slots, aspect-ratio
// layouts, the "new" banner and a delayed button switched off mid-press.
#include <gtest/gtest.h>

#include "director/FadeText.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "support/TempContent.h"
#include "ui/ButtonTextColourSwitch.h"
#include "ui/DelayedOnClickUIButton.h"
#include "ui/RatioObjectActivator.h"
#include "ui/RatioTransformModifier.h"
#include "ui/UINewBannerBase.h"
#include "ui/UIWidgetBase.h"
#include "ui/UIWidgetCollection.h"
#include "ui/ViewID.h"

using namespace platform;

namespace {

class TestWidget : public UIWidgetBase<Widgets, ViewID> {
public:
    // The collection files the widget under this id. It comes from the template's _Id field, or a
    // test sets it directly.
    Widgets _Id = Widgets::StoreFront;
    template <class V>
    void Fields(V& v) {
        // The base class's fields are listed first, so content can set them as well as _Id.
        UIWidgetBase::Fields(v);
        v("_Id", _Id);
    }
    Widgets GetUIWidgetId() const override { return _Id; }
};

// Answers HasNew from a flag, so a test can turn the news on and off, and makes ShowBanner
// callable from outside.
class TestBanner : public UINewBannerBase {
public:
    bool hasNew = true;
    bool HasNew() const override { return hasNew; }
    using UINewBannerBase::ShowBanner;
};

}  // namespace

CABIN_REGISTER_COMPONENT_AS(TestWidget, "TestWidget");

namespace {

// An object made inactive, given its components and fields by `build`, then switched on.
template <class Build>
GameObject* Make(const char* name, Transform* parent, Build build) {
    auto* go = GameObject::Create(name, parent);
    // Keeps the components from waking while build runs. Added to an active object, they would
    // start before their fields were set.
    go->SetActive(false);
    build(*go);
    go->SetActive(true);
    return go;
}

TEST(ButtonTextColourSwitch, TheLabelDarkensWhileHeldAndOnlyWhenTheButtonTakesTheTouch) {
    Runtime rt({.name = "u", .echoLog = false});
    Runtime::Scope scope(rt);
    rt.GetSceneManager().CreateScene("UI");
    Text* label = nullptr;
    Button* button = nullptr;
    Make("Button", nullptr, [&](GameObject& go) {
        go.AddComponent<Image>();
        button = go.AddComponent<Button>();
        label = GameObject::Create("Label", &go.transform())->AddComponent<Text>();
        auto* colours = go.AddComponent<ButtonTextColourSwitch>();
        colours->_colourSwitchGraphic = label;
        colours->_DisabledColour = {0.2f, 0.2f, 0.2f, 1};
        colours->_EnabledColour = {1, 1, 1, 1};
    });
    const Color dark{0.2f, 0.2f, 0.2f, 1}, bright{1, 1, 1, 1};
    // Holding the button gives the label the disabled colour, and letting go brings back the
    // enabled one.
    ASSERT_EQ(UiInput::Press("Button"), UiInputResult::Delivered);
    EXPECT_EQ(label->color, dark);
    ASSERT_EQ(UiInput::Release("Button"), UiInputResult::Delivered);
    EXPECT_EQ(label->color, bright);

    button->interactable = false;
    // This grey is neither of the two configured colours, so a refused press that still repainted
    // the label would show up.
    label->color = {0.5f, 0.5f, 0.5f, 1};
    EXPECT_EQ(UiInput::Press("Button"), UiInputResult::NotInteractable);
    EXPECT_EQ(label->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    // Called directly, the switch needs no touch: false picks the disabled colour even while the
    // button refuses input.
    button->gameObject().GetComponent<ButtonTextColourSwitch>()->SetColourEnabled(false);
    EXPECT_EQ(label->color, dark);
}

TEST(FadeText, ALineStartsHiddenAppearsAtFullStrengthAndFadesOverTwoSeconds) {
    Runtime rt({.name = "u", .frameTime = 0.1, .echoLog = false});
    Runtime::Scope scope(rt);
    rt.GetSceneManager().CreateScene("UI");
    CanvasGroup* group = nullptr;
    Text* text = nullptr;
    FadeText* fade = nullptr;
    Make("Notice", nullptr, [&](GameObject& go) {
        group = go.AddComponent<CanvasGroup>();
        text = GameObject::Create("Line", &go.transform())->AddComponent<Text>();
        fade = go.AddComponent<FadeText>();
    });
    // One frame without any ShowText leaves the group fully transparent, so the line is not seen
    // until it has something to say.
    rt.Step();
    EXPECT_EQ(group->alpha, 0);
    fade->ShowText("Movement: teleport");
    EXPECT_EQ(text->text, "Movement: teleport");
    EXPECT_EQ(group->alpha, 1);
    // Ten frames of 0.1 s are half of the two-second fade, so alpha should be near 0.5. One frame
    // is worth 0.1 / 2 = 0.05, and the tolerance of 0.06 allows for being one frame off.
    rt.Run(10);
    EXPECT_NEAR(group->alpha, 0.5f, 0.06f);
    // This makes 2.2 s in all, past the end of the fade, and alpha must rest at exactly 0 rather
    // than go below it.
    rt.Run(12);
    EXPECT_EQ(group->alpha, 0);
    fade->ShowText("again");  // a second notice starts from full strength
    EXPECT_EQ(group->alpha, 1);
}

TEST(WidgetSlots, SlotsMakeTheirWidgetOnceHideItWhenAskedAndAnEmptySlotStaysEmpty) {
    testing_support::TempContent content;
    // The template for the store slot, which sets no id of its own. Its _Id is given by name and
    // read into TestWidget's enum field.
    content.Write("Prefabs/UI/Widgets/StoreFront.json",
                  R"({"name": "StoreFront", "components": [{"type": "TestWidget", "_Id": "StoreFront"}]})");
    Runtime rt({.name = "w", .contentRoot = content.root(), .echoLog = false});
    Runtime::Scope scope(rt);
    rt.GetSceneManager().CreateScene("UI");
    auto* holder = GameObject::Create("Widgets");
    WidgetSlot* hidden = nullptr;
    WidgetSlot* empty = nullptr;
    Make("StoreSlot", &holder->transform(), [&](GameObject& go) {
        hidden = go.AddComponent<WidgetSlot>();
        hidden->_HideOnConstruction = true;
    });
    Make("EventSlot", &holder->transform(), [&](GameObject& go) {
        empty = go.AddComponent<WidgetSlot>();
        // Nothing was written to the content folder for this id, so the slot has nothing to make a
        // widget from.
        empty->_WidgetId = Widgets::StartEventWidget;  // no template
    });
    // A widget that sits directly under the holder, without a slot, is collected as well.
    Make("Back", &holder->transform(), [&](GameObject& go) { go.AddComponent<TestWidget>()->_Id = Widgets::BtnBackWidgets; });

    UIWidgetCollection<Widgets, ViewID> widgets(*holder);
    // Three children give two widgets: the one made in the store slot and Back. The event slot
    // adds nothing to the count.
    EXPECT_EQ(widgets.Count(), 2u);
    ASSERT_NE(hidden->CreatedObject(), nullptr);
    // Hidden does not mean left out: the inactive widget is still found by its id, and Show
    // switches it on further down.
    EXPECT_FALSE(hidden->CreatedObject()->activeSelf());
    EXPECT_EQ(widgets.GetWidget(Widgets::StoreFront), hidden->CreatedObject()->GetComponent<TestWidget>());
    EXPECT_NE(widgets.GetWidget(Widgets::BtnBackWidgets), nullptr);
    EXPECT_EQ(widgets.GetWidget(Widgets::StartEventWidget), nullptr);
    EXPECT_EQ(empty->CreatedObject(), nullptr);
    // IsInit tells that the slot has been dealt with, not that it holds a widget.
    EXPECT_TRUE(empty->IsInit());
    widgets.GetWidget(Widgets::StoreFront)->Show();
    EXPECT_TRUE(hidden->CreatedObject()->activeSelf());

    UIWidgetCollection<Widgets, ViewID> again(*holder);  // a second build makes no second copy
    // The slot keeps the widget it already has, so both collections refer to the same one.
    EXPECT_EQ(hidden->transform().childCount(), 1);
    EXPECT_EQ(again.Count(), 2u);

    // Gives Back the id of the store widget to force a clash. The collection then keeps neither of
    // the two nor anything else, so the count is 0, and the error names both objects by path.
    holder->transform().Find("Back")->gameObject().GetComponent<TestWidget>()->_Id = Widgets::StoreFront;
    UIWidgetCollection<Widgets, ViewID> clash(*holder);
    EXPECT_EQ(clash.Count(), 0u);
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error, "UI: two widgets have the id StoreFront: "
                                                      "Widgets/StoreSlot/StoreFront and Widgets/Back; "
                                                      "the view uses none of its widgets"));
}

TEST(RatioLayouts, ObjectsAndPositionsFollowTheScreenOnceAndNotInTheWritersTool) {
    // Wide and Tall both start switched on, so a row with true for both means that no record was
    // applied. The position is the local one expected after the first frame, and moved tells
    // whether the modifier should act and log at all.
    struct Case {
        int w, h;
        const char* scene;
        bool wideOn, tallOn;  // the objects after creation
        Vec3 position;
        bool moved;
    } cases[] = {
        {2048, 1536, "Play", false, true, {0, 0, -1}, true},        // 4:3: its record and position
        {1920, 1080, "Play", true, false, {0, 0, 0}, true},         // 16:9
        {2160, 1440, "Play", true, true, {5, 0, 0}, true},          // 3:2: no record, the world position
        {2048, 1536, "WritersToolDev", true, true, {5, 0, 0}, false},  // skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " in " + c.scene);
        Runtime rt({.name = "r", .echoLog = false});
        Runtime::Scope scope(rt);
        rt.GetSceneManager().CreateScene(c.scene);
        Screen::SetResolution(c.w, c.h);
        auto* parent = GameObject::Create("Parent");
        // Sets the panel's world position apart from its local one. In the 3:2 row the panel is at
        // local (0, 0, 0) and world (5, 0, 0), and the latter is expected as its new local
        // position.
        parent->transform().SetPosition({5, 0, 0});
        auto* wide = GameObject::Create("Wide");
        auto* tall = GameObject::Create("Tall");
        Make("Layout", nullptr, [&](GameObject& go) {
            auto* activator = go.AddComponent<RatioObjectActivator>();
            // A record holds a ratio, the objects to switch on and the objects to switch off. The
            // third repeats 4:3 with the lists swapped; if it counted, the first row would end
            // with Wide on and Tall off.
            activator->_RatioObjects = {{AspectRatio::R_4x3, {tall}, {wide}},
                                        {AspectRatio::R_16x9, {wide}, {tall}},
                                        {AspectRatio::R_4x3, {wide}, {tall}}};  // only the first of a ratio counts
        });
        auto* moved = Make("Panel", &parent->transform(), [&](GameObject& go) { go.AddComponent<RatioTransformModifier>(); });
        // The modifier acts in the first frame, not on creation, so the starting position can
        // still be set here. The activator is done by now, as the two checks before the step show.
        moved->transform().SetLocalPosition({0, 0, 0});
        EXPECT_EQ(wide->activeSelf(), c.wideOn);
        EXPECT_EQ(tall->activeSelf(), c.tallOn);
        rt.Step();
        EXPECT_EQ(moved->transform().localPosition(), c.moved ? c.position : (Vec3{0, 0, 0}));
        // Builds the expected log text with one decimal; the first row gives "setting Panel
        // position to (0.0, 0.0, -1.0)". In the skipped scene the line must be absent.
        char line[96];
        std::snprintf(line, sizeof line, "setting Panel position to (%.1f, %.1f, %.1f)", c.position.x, c.position.y,
                      c.position.z);
        EXPECT_EQ(rt.GetLog().Contains(LogLevel::Info, line), c.moved);
        // A 16:9 screen would switch Tall off. It stays on in the 4:3 and 3:2 rows, which shows
        // that the new size is not picked up.
        Screen::SetResolution(1920, 1080);
        rt.Step();  // later resolution changes are not followed
        EXPECT_EQ(tall->activeSelf(), c.tallOn);
    }
}

TEST(NewBanner, TheBadgeIsMadeOnTheFirstShowThenOnlySwitched) {
    testing_support::TempContent content;
    content.Write("Prefabs/UI/NewBadge.json", R"({"name": "NewBadge"})");
    Runtime rt({.name = "b", .contentRoot = content.root(), .echoLog = false});
    Runtime::Scope scope(rt);
    rt.GetSceneManager().CreateScene("UI");
    RectTransform* place = GameObject::Create("Badge")->AddComponent<RectTransform>();
    TestBanner* banner = nullptr;
    Make("Entry", nullptr, [&](GameObject& go) {
        banner = go.AddComponent<TestBanner>();
        // Set while the object is still inactive, because the banner looks for its place and
        // template as soon as it is enabled.
        banner->_BannerTransform = place;
        banner->_BannerTemplate = rt.GetResources().Load<Prefab>("Prefabs/UI/NewBadge");
    });
    ASSERT_EQ(place->transform().childCount(), 1);  // made when enabled, since there is news
    // The same pointer is used to the end of the test, so the later checks hold only if this badge
    // is reused.
    GameObject* badge = &place->transform().GetChild(0)->gameObject();
    EXPECT_TRUE(badge->activeSelf());
    banner->hasNew = false;
    // Changing the flag does nothing by itself. This call asks HasNew again and hides the badge
    // when the answer is no.
    banner->ShowBannerIfNew();
    EXPECT_FALSE(badge->activeSelf());
    banner->hasNew = true;
    // Switching the object off and on asks HasNew once more. The old badge comes back, and the
    // child count of 1 shows that no second one was made.
    banner->gameObject().SetActive(false);
    banner->gameObject().SetActive(true);
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_EQ(place->transform().childCount(), 1);
    banner->HideBanner();
    EXPECT_FALSE(badge->activeSelf());

    TestBanner* bare = nullptr;  // nothing to show it in or from: nothing happens
    Make("Bare", nullptr, [&](GameObject& go) { bare = go.AddComponent<TestBanner>(); });
    bare->ShowBanner(true);
    bare->HideBanner();
    // Without a place and a template, showing must not fall back to making a badge under the
    // banner itself.
    EXPECT_EQ(bare->transform().childCount(), 0);
}

TEST(DelayedButtons, OneSwitchedOffMidPressNeverFiresAndLeavesTheOthersWorking) {
    Runtime rt({.name = "d", .frameTime = 0.1, .echoLog = false});
    Runtime::Scope scope(rt);
    rt.GetSceneManager().CreateScene("UI");
    int fired[2] = {0, 0};
    DelayedOnClickUIButton* buttons[2];
    for (int i = 0; i < 2; ++i) {
        Make(i == 0 ? "First" : "Second", nullptr, [&](GameObject& go) {
            go.AddComponent<Image>();
            go.AddComponent<Button>();
            buttons[i] = go.AddComponent<DelayedOnClickUIButton>();
            buttons[i]->_AnimatiorReferance = go.AddComponent<Animator>();
            // LinkedButtonPlaying is static and speaks for the linked buttons together. Both are
            // linked here, so anything First left behind in that shared state could affect Second.
            buttons[i]->_IsLinked = true;
        });
    }
    Subscription e0 = buttons[0]->_DelayedOnClickEvents.Add([&] { ++fired[0]; });
    Subscription e1 = buttons[1]->_DelayedOnClickEvents.Add([&] { ++fired[1]; });
    // The tap starts the delay, and one frame later the event is still waiting when the button is
    // switched off. Disabling must also end the shared playing state, which is checked before any
    // further frame runs.
    UiInput::Tap("First");
    rt.Step();
    buttons[0]->gameObject().SetActive(false);
    EXPECT_FALSE(DelayedOnClickUIButton::LinkedButtonPlaying());
    // Five frames are enough for the event to fire, as Second shows below, so a count of 0 means
    // that it was dropped and is not just late.
    rt.Run(5);
    EXPECT_EQ(fired[0], 0);
    UiInput::Tap("Second");
    rt.Run(5);
    EXPECT_EQ(fired[1], 1);

    // Without an animator the button fires at once and is put back to its size when enabled.
    buttons[1]->_AnimatiorReferance = nullptr;
    // Stands for a button left shrunk by a press. It has to go off and on again, because the size
    // is put back on enabling and the object is already active.
    buttons[1]->transform().SetLocalScale({0.8f, 0.8f, 0.8f});
    buttons[1]->gameObject().SetActive(false);
    buttons[1]->gameObject().SetActive(true);
    EXPECT_EQ(buttons[1]->transform().localScale(), (Vec3{1, 1, 1}));
    // No frame runs between this tap and the check, so the event has to fire within the tap,
    // taking the count from 1 to 2.
    UiInput::Tap("Second");
    EXPECT_EQ(fired[1], 2);
}

}  // namespace

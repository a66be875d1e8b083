/*
 * Checks how simulated taps, typing and drags reach widgets, and how rects and scroll positions
 * are worked out. The fixture builds a root with one button under it and counts the button's
 * events; tests send input by object path through UiInput and compare the returned result with the
 * counters or the widget's state. The layout and scroll tests make their own runtime, since they
 * need none of that tree. In each case the runtime is put in scope before the first object is
 * created.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiInput.h"

using namespace platform;

namespace {

// Member order matters: the scope is built from the runtime declared above it. Destruction goes
// the other way, so the subscriptions, whose callbacks point into this fixture, end first, then
// the scope, then the runtime.
struct UiKit : ::testing::Test {
    Runtime rt{{.name = "ui", .echoLog = false}};
    Runtime::Scope scope{rt};
    GameObject* root = nullptr;
    GameObject* buttonObject = nullptr;
    Button* button = nullptr;
    int clicks = 0, presses = 0, releases = 0;
    Subscription s1, s2, s3;

    void SetUp() override {
        rt.GetSceneManager().CreateScene("UI");
        Build();
    }
    // Called by SetUp and again for each row of the table test. Assigning s1 to s3 replaces the
    // subscriptions to the former button; the counters are left as they are.
    void Build() {
        root = GameObject::Create("Root");
        root->AddComponent<RectTransform>();
        buttonObject = GameObject::Create("Go", &root->transform());
        buttonObject->AddComponent<Image>();
        button = buttonObject->AddComponent<Button>();
        s1 = button->onClick.Add([this] { ++clicks; });
        s2 = button->onPress.Add([this] { ++presses; });
        s3 = button->onRelease.Add([this] { ++releases; });
    }
};

TEST_F(UiKit, TapReachesAButtonOnlyAsAFingerWould) {
    struct Case {
        const char* name;
        std::function<void(UiKit&)> setup;
        UiInputResult expected;
    };
    // A row changes one thing on a fresh tree. When the touch lands but the button refuses it the
    // result is NotInteractable; when no image takes the touch it is Blocked, even though the
    // button itself would accept it.
    const Case cases[] = {
        {"plain", [](UiKit&) {}, UiInputResult::Delivered},
        {"inactive parent", [](UiKit& f) { f.root->SetActive(false); }, UiInputResult::Inactive},
        {"not interactable", [](UiKit& f) { f.button->interactable = false; }, UiInputResult::NotInteractable},
        {"group not interactable",
         [](UiKit& f) { f.root->AddComponent<CanvasGroup>()->interactable = false; }, UiInputResult::NotInteractable},
        {"group lets touches through",
         [](UiKit& f) { f.root->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, UiInputResult::Blocked},
        {"no raycast target",
         [](UiKit& f) { f.buttonObject->GetComponent<Image>()->raycastTarget = false; }, UiInputResult::Blocked},
        {"transparent shaped image",
         [](UiKit& f) {
             // The alpha of 0.2 is below the hit threshold of 0.5, so the touch does not land on
             // the image.
             auto* img = f.buttonObject->GetComponent<Image>();
             img->alphaHitTestMinimumThreshold = 0.5f;
             img->color.a = 0.2f;
         },
         UiInputResult::Blocked},
        {"disabled button", [](UiKit& f) { f.button->SetEnabled(false); }, UiInputResult::NotInteractable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp or the row before has left a tree. It must be gone at once, since a destroy that
        // waits for the end of the frame would leave two objects at the path Root/Go during this
        // tap.
        Object::DestroyImmediate(root);
        Build();
        c.setup(*this);
        EXPECT_EQ(UiInput::Tap("Root/Go"), c.expected);
        // A delivered tap raises press, release and click once each; a refused one must raise none
        // of them, not even the press.
        const int expectedCount = c.expected == UiInputResult::Delivered ? 1 : 0;
        EXPECT_EQ(clicks, expectedCount);
        EXPECT_EQ(presses, expectedCount);
        EXPECT_EQ(releases, expectedCount);
        // Build does not reset the counters, so without this a row would start with the counts of
        // the row before.
        clicks = presses = releases = 0;
    }
    EXPECT_EQ(UiInput::Tap("Root/Nothing"), UiInputResult::NotFound);
}

TEST_F(UiKit, PressAndReleaseAreSeparateAndATapBubblesToTheButtonAbove) {
    // The label has an image to take the touch but no button, so the press is handed up to the
    // button on its parent.
    auto* label = GameObject::Create("Label", &buttonObject->transform());
    label->AddComponent<Image>();
    EXPECT_EQ(UiInput::Press("Root/Go/Label"), UiInputResult::Delivered);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 0);
    // A press and a release sent one by one do not add up to a click; clicks stays at 0 until the
    // Tap below.
    EXPECT_EQ(UiInput::Release("Root/Go"), UiInputResult::Delivered);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(UiInput::Tap("Root/Go/Label"), UiInputResult::Delivered);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiKit, TypingReplacesTheTextOfAnInteractableField) {
    auto* fieldObject = GameObject::Create("Field", &root->transform());
    fieldObject->AddComponent<Image>();
    auto* field = fieldObject->AddComponent<InputField>();
    // SPIRIT42 has eight letters, so a limit of five keeps SPIRI. The end-of-edit event carries
    // the clipped text, not what was typed.
    field->characterLimit = 5;
    std::string ended;
    auto sub = field->onEndEdit.Add([&](const std::string& t) { ended = t; });
    EXPECT_EQ(UiInput::Type("Root/Field", "SPIRIT42"), UiInputResult::Delivered);
    EXPECT_EQ(field->text(), "SPIRI");
    EXPECT_EQ(ended, "SPIRI");
    // A refused entry leaves the former text in place. An object without an input field gives
    // NoWidget instead, as the button does below.
    field->interactable = false;
    EXPECT_EQ(UiInput::Type("Root/Field", "X"), UiInputResult::NotInteractable);
    EXPECT_EQ(field->text(), "SPIRI");
    EXPECT_EQ(UiInput::Type("Root/Go", "X"), UiInputResult::NoWidget);
}

TEST_F(UiKit, AFieldClipsByLettersNeverInsideOne) {
    auto* field = GameObject::Create("Field", &root->transform())->AddComponent<InputField>();
    field->characterLimit = 3;
    // The limit of three counts UTF-8 letters, not bytes. The first row types four letters in five
    // bytes and keeps three letters in four bytes; the second keeps three letters of three bytes
    // each, nine bytes in all.
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"ab\xC3\xA9z", "ab\xC3\xA9"},                 // a two-byte letter at the limit stays whole
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
        {"\xF0\x9F\x91\xBB" "ab", "\xF0\x9F\x91\xBB" "ab"},  // four bytes, one letter
        {"abc", "abc"},
        {"ab", "ab"},
    };
    for (const auto& c : cases) {
        field->SetText(c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.typed;
    }
}

TEST(RectTransformLayout, OffsetsKeepTheOtherCornerAndRectFollowsTheParent) {
    Runtime rt({.name = "ui", .echoLog = false});
    Runtime::Scope scope(rt);
    Screen::SetResolution(1000, 500);
    auto* parent = GameObject::Create("P")->AddComponent<RectTransform>();
    // Anchors in opposite corners with a zero sizeDelta make the rect as large as the area it is
    // anchored to. This object has no parent, so that area is the screen, 1000 by 500.
    parent->anchorMin = {0, 0};
    parent->anchorMax = {1, 1};
    parent->sizeDelta = {0, 0};
    EXPECT_EQ(parent->rect().size(), Vec2(1000, 500));

    auto* child = GameObject::Create("C", &parent->transform())->AddComponent<RectTransform>();
    child->anchorMin = {0, 0};
    child->anchorMax = {1, 1};
    child->pivot = {0.5f, 0.5f};
    child->sizeDelta = {0, 0};
    // Setting one offset must not move the opposite corner, so both read back unchanged. The width
    // loses 10 + 30 and the height 20 + 40, which turns 1000 by 500 into 960 by 440.
    child->SetOffsetMin({10, 20});
    child->SetOffsetMax({-30, -40});
    EXPECT_EQ(child->offsetMin(), Vec2(10, 20));
    EXPECT_EQ(child->offsetMax(), Vec2(-30, -40));
    EXPECT_EQ(child->rect().size(), Vec2(960, 440));
    child->SetAnchoredPosition3D({5, 6, 7});
    EXPECT_EQ(child->anchoredPosition3D(), Vec3(5, 6, 7));
    EXPECT_EQ(child->transform().localPosition().z, 7);
}

TEST(ScrollRectDrag, MovesByTheHiddenPartAndClamps) {
    Runtime rt({.name = "ui", .echoLog = false});
    Runtime::Scope scope(rt);
    auto* viewObject = GameObject::Create("View");
    auto* view = viewObject->AddComponent<RectTransform>();
    view->sizeDelta = {100, 100};
    viewObject->AddComponent<Image>();
    auto* scroll = viewObject->AddComponent<ScrollRect>();
    auto* content = GameObject::Create("Content", &viewObject->transform())->AddComponent<RectTransform>();
    // Content 300 high in a view 100 high hides 200. A drag of 50 is 50 / 200 = 0.25 of that,
    // which takes the position from 1 at the top to 0.75.
    content->sizeDelta = {100, 300};
    scroll->content = content;
    scroll->horizontal = false;
    EXPECT_EQ(UiInput::Drag("View", {0, 50}), UiInputResult::Delivered);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.75f);
    // Only 150 is left to scroll, so a drag of 1000 stops at 0 instead of running below it.
    UiInput::Drag("View", {0, 1000});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    // Drag plays the whole gesture including its end, so no drag is left open.
    EXPECT_FALSE(scroll->isDragging());
}

}  // namespace

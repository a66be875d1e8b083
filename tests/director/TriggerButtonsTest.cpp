// The console's scare buttons and the table of available triggers: taps, long presses,
// cooldowns that survive a rebuild, locked and invisible buttons, and the table across acts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/TelvoDataHandler.h"
#include "triggers/TriggerData.h"
#include "director/GameLoopTriggerController.h"
#include "director/MinimapTriggerButton.h"
#include "director/MinimapTriggerDescriptionPopup.h"
#include "common/RestartManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/UiInput.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

// A console of four buttons and one popup, built in a runtime of its own over four trigger records
// written to temporary content. Tests hand out triggers with Offer, touch the buttons through
// UiInput, let time pass with StepSeconds and read the widgets, the controller's table and
// `clicks`. Member order matters: the scope is destroyed before the runtime it refers to, and the
// content folder goes last.
struct Buttons : ::testing::Test {
    testing_support::TempContent content;
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<Runtime::Scope> scope;
    GameLoopTriggerController* controller = nullptr;
    MinimapTriggerDescriptionPopup* popup = nullptr;
    std::vector<MinimapTriggerButton*> buttons;
    std::vector<std::pair<std::string, std::string>> clicks;  // id, icon
    Subscription clicked;

    void SetUp() override {
        // Writes one record as JSON. An empty icon leaves the Icon field out altogether, and only
        // Flicker gets a description, which the popup test reads back.
        auto trigger = [&](const std::string& id, const std::string& location, float cooldown, const std::string& icon) {
            content.Write("Data/Trigger/" + id + ".json",
                          R"({"type": "TriggerData", "Id": ")" + id + R"(", "Name": "Title of )" + id +
                              R"(", "LocationId": ")" + location + R"(", "Cooldown": )" + std::to_string(cooldown) +
                              (icon.empty() ? "" : R"(, "Icon": ")" + icon + "\"") + (id == "Flicker" ? R"(, "Description": "Lights stutter")" : "") + "}");
        };
        // Two seconds is shorter than the five a button cools for, so the tests can tell the
        // table's delay from the button's.
        trigger("Flicker", "Kitchen", 2, "Bulb");
        // The location is in lower case here and capitalised for Flicker, so filling two buttons
        // in the kitchen needs a match that ignores case.
        trigger("Fog", "kitchen", 8, "");
        trigger("Knock", "Bedroom", 5, "Fist");
        trigger("Whisper", "Cabin_Any", 5, "");
        rt = std::make_unique<Runtime>(RuntimeOptions{.name = "director", .contentRoot = content.root(), .echoLog = false});
        // The static calls below take no runtime argument, so the scope has to be open before the
        // first of them and stay open through the test.
        scope = std::make_unique<Runtime::Scope>(*rt);
        rt->GetSceneManager().CreateScene("UI");
        // Has to come after the files are written and before any test offers an id, since the
        // table looks its ids up in these records.
        TelvoDataHandler::LoadData<TriggerData>(TelvoDataHandler::DataType::Trigger);

        auto* game = GameObject::Create("Game");
        game->AddComponent<RestartManager>();
        auto* console = GameObject::Create("Console");
        // Kept inactive until every child and field is wired, so that nothing on the console
        // becomes active with half its references unset.
        console->SetActive(false);
        controller = console->AddComponent<GameLoopTriggerController>();
        // Four buttons against two kitchen triggers leave two empty ones for the locked and
        // invisible cases.
        for (int i = 0; i < 4; ++i) {
            auto* go = GameObject::Create("Trigger" + std::to_string(i), &console->transform());
            go->AddComponent<CanvasGroup>();
            go->AddComponent<Image>();
            auto* button = go->AddComponent<Button>();
            auto* pressed = GameObject::Create("PressedTitle", &go->transform());
            auto* b = go->AddComponent<MinimapTriggerButton>();
            b->_Button = button;
            b->_CanvasGroup = go->GetComponent<CanvasGroup>();
            b->_ButtonText = GameObject::Create("Title", &go->transform())->AddComponent<Text>();
            b->_ButtonTextPressed = pressed->AddComponent<Text>();
            b->_TriggerIcon = GameObject::Create("Icon", &go->transform())->AddComponent<Image>();
            b->_TriggerIcon->sprite = "Default";
            b->_CooldownFill = GameObject::Create("Fill", &go->transform())->AddComponent<Image>();
            controller->_TriggerButtons.push_back(b);
            buttons.push_back(b);
        }
        auto* popupObject = GameObject::Create("Popup", &console->transform());
        popup = popupObject->AddComponent<MinimapTriggerDescriptionPopup>();
        popup->_TriggerIcon = GameObject::Create("Icon", &popupObject->transform())->AddComponent<Image>();
        popup->_TriggerDescriptionText = GameObject::Create("Description", &popupObject->transform())->AddComponent<Text>();
        popupObject->SetActive(false);
        controller->_DescriptionPopup = popup;
        console->SetActive(true);
        clicked = controller->OnClickButton.Add([this](const std::string& id, const std::string& icon) { clicks.push_back({id, icon}); });
        rt->Step();
    }

    // Fills the table, then lays out the triggers of one location on the buttons from the first
    // on. Flicker, Fog and Knock offered in the kitchen put Flicker on button 0 and Fog on button
    // 1, while Knock, a bedroom trigger, stays in the table without a button.
    void Offer(const std::vector<std::string>& ids, const std::string& location) {
        controller->SetAvailableTriggers(ids);
        controller->SetActiveTriggers(location);
    }
    static std::string PathOf(MinimapTriggerButton* b) { return b->gameObject().Path(); }
    void StepSeconds(double seconds) {
        // Ninety frames make a second. Adding 0.5 rounds to the nearest frame, so 0.3 s is 27
        // frames even if the product falls a hair short of 27.
        const int frames = static_cast<int>(seconds * 90 + 0.5);
        for (int i = 0; i < frames; ++i) rt->Step();
    }
    static bool Interactable(MinimapTriggerButton* b) { return b->_Button->interactable; }
};

// A tap starts two countdowns: the table's, from the record's two seconds, and the button's, which
// lasts five here. The test follows both, then shows which one a rebuilt button takes up.
TEST_F(Buttons, ATapFiresTheTriggerAndCoolsTheButtonForAtLeastFiveSeconds) {
    Offer({"Flicker", "Fog", "Knock"}, "KITCHEN");  // locations match whatever their case
    EXPECT_EQ(buttons[0]->_ButtonText->text, "Title of Flicker");
    EXPECT_EQ(buttons[1]->_ButtonText->text, "Title of Fog");
    ASSERT_TRUE(Interactable(buttons[0]));

    ASSERT_EQ(UiInput::Tap(PathOf(buttons[0])), UiInputResult::Delivered);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], (std::pair<std::string, std::string>{"Flicker", "Bulb"}));
    EXPECT_FALSE(Interactable(buttons[0]));
    EXPECT_FLOAT_EQ(controller->RemainingDelay("Flicker"), 2.0f);  // the table keeps the trigger's own cooldown
    // A button that is cooling refuses the tap. The click count at the end of the test confirms
    // that nothing fired.
    EXPECT_EQ(UiInput::Tap(PathOf(buttons[0])), UiInputResult::NotInteractable);

    StepSeconds(1);
    // Five seconds less one leaves 4, and the fill is the share left, 4 / 5 = 0.8.
    EXPECT_NEAR(buttons[0]->mRemainingCooldown(), 4.0f, 0.05f);
    EXPECT_NEAR(buttons[0]->_CooldownFill->fillAmount, 0.8f, 0.01f);
    EXPECT_NEAR(controller->RemainingDelay("Flicker"), 1.0f, 0.05f);

    // A camera switch rebuilds the buttons: the button resumes from the table's shorter delay,
    // its fill still measured against five seconds.
    controller->SetActiveTriggers("Kitchen");
    // This frame takes about 0.011 s off the remaining second, which the tolerances below allow
    // for.
    rt->Step();
    EXPECT_NEAR(buttons[0]->mRemainingCooldown(), 1.0f, 0.05f);
    // One second left out of five is 0.2. Measured against the trigger's own two seconds it would
    // read 0.5.
    EXPECT_NEAR(buttons[0]->_CooldownFill->fillAmount, 0.2f, 0.02f);
    EXPECT_FALSE(Interactable(buttons[0]));
    StepSeconds(1.1);
    EXPECT_TRUE(Interactable(buttons[0]));
    EXPECT_FLOAT_EQ(buttons[0]->_CooldownFill->fillAmount, 0.0f);
    EXPECT_EQ(clicks.size(), 1u);
}

// Puts the limit between a tap and a hold above 0.2 s and no later than 0.3 s, or 18 and 27
// frames.
TEST_F(Buttons, APressHeldForThreeTenthsOfASecondDoesNotFire) {
    Offer({"Flicker"}, "Kitchen");
    struct Case {
        double heldSeconds;
        bool fires;
    };
    for (const Case& c : {Case{0.2, true}, Case{0.3, false}, Case{1.0, false}}) {
        clicks.clear();
        // Outlasts the five seconds of cooldown that the firing case leaves behind, so each case
        // starts with a usable button.
        StepSeconds(6);  // any earlier cooldown is over
        ASSERT_TRUE(Interactable(buttons[0])) << c.heldSeconds;
        ASSERT_EQ(UiInput::Press(PathOf(buttons[0])), UiInputResult::Delivered);
        // The pressed title shows from the moment of the press, before it is known whether this is
        // a tap or a hold.
        EXPECT_TRUE(buttons[0]->_ButtonTextPressed->gameObject().activeSelf());
        StepSeconds(c.heldSeconds);
        // A hold shows what the trigger does; the popup goes with the release.
        EXPECT_EQ(popup->gameObject().activeSelf(), !c.fires) << "held " << c.heldSeconds << " s";
        if (!c.fires) {
            EXPECT_EQ(popup->_TriggerDescriptionText->text, "Lights stutter");
            EXPECT_EQ(popup->_TriggerIcon->sprite, "Bulb");
        }
        ASSERT_EQ(UiInput::Release(PathOf(buttons[0])), UiInputResult::Delivered);
        EXPECT_FALSE(popup->gameObject().activeSelf());
        EXPECT_FALSE(buttons[0]->_ButtonTextPressed->gameObject().activeSelf());
        EXPECT_EQ(clicks.size(), c.fires ? 1u : 0u) << "held " << c.heldSeconds << " s";
        // Only a press that fired starts a cooldown; after a hold the button can be used again at
        // once.
        EXPECT_EQ(Interactable(buttons[0]), !c.fires) << "held " << c.heldSeconds << " s";
    }
}

TEST_F(Buttons, EmptyButtonsReadScareLockedExceptForTheAnyLocation) {
    Offer({"Flicker", "Fog", "Knock", "Whisper"}, "Kitchen");
    // Flicker and Fog take buttons 0 and 1, which leaves these two without a trigger.
    for (int i : {2, 3}) {
        EXPECT_EQ(buttons[i]->_ButtonTextPressed->text, "SCARE LOCKED");
        EXPECT_TRUE(buttons[i]->_ButtonTextPressed->gameObject().activeSelf());
        EXPECT_FALSE(buttons[i]->_ButtonText->isActiveAndEnabled()) << "a title under SCARE LOCKED";
        EXPECT_FLOAT_EQ(buttons[i]->_CanvasGroup->alpha, 1.0f);
        EXPECT_EQ(buttons[i]->_Button->GetComponent<Image>()->color, buttons[i]->_InactiveColour);
        // A locked button answers Blocked, while one that is cooling answers NotInteractable.
        EXPECT_EQ(UiInput::Tap(PathOf(buttons[i])), UiInputResult::Blocked);
    }
    EXPECT_EQ(buttons[0]->_Button->GetComponent<Image>()->color, (Color{1, 1, 1, 1}));
    EXPECT_TRUE(buttons[0]->_ButtonText->isActiveAndEnabled());

    Offer({"Flicker", "Fog", "Knock", "Whisper"}, "Cabin_Any");
    // Only Whisper has this location, so it moves to the first button. The other three are hidden
    // by a zero alpha instead of being shown as locked.
    EXPECT_EQ(buttons[0]->_ButtonText->text, "Title of Whisper");
    EXPECT_EQ(buttons[0]->_TriggerIcon->sprite, "Bulb");  // no icon: the previous one (Flicker's) stays
    for (int i : {1, 2, 3}) EXPECT_FLOAT_EQ(buttons[i]->_CanvasGroup->alpha, 0.0f) << i;

    // A location no trigger uses, or none at all, locks every button.
    for (const char* location : {"Cellar", ""}) {
        Offer({"Flicker"}, location);
        for (auto* b : buttons) EXPECT_FALSE(Interactable(b)) << location;
        EXPECT_EQ(buttons[0]->_ButtonTextPressed->text, "SCARE LOCKED") << location;
        EXPECT_FALSE(buttons[0]->_ButtonText->isActiveAndEnabled()) << location;
    }
    // Offered again, the button shows its own title alone.
    Offer({"Flicker"}, "Kitchen");
    EXPECT_TRUE(buttons[0]->_ButtonText->isActiveAndEnabled());
    EXPECT_FALSE(buttons[0]->_ButtonTextPressed->gameObject().activeSelf());
    EXPECT_TRUE(rt->GetLog().Contains(LogLevel::Warning, "TRIGGER CONTROLLER: Setting idKitchen"));
}

// A new list is merged into the table: ids already there keep their place and their delay, ids
// missing from the list are dropped, and new ones are added at the end.
TEST_F(Buttons, TriggersThatStayAvailableKeepTheirCooldownThoseThatLeaveLoseIt) {
    Offer({"Flicker", "Fog"}, "Kitchen");
    ASSERT_EQ(UiInput::Tap(PathOf(buttons[1])), UiInputResult::Delivered);  // Fog, 8 s
    ASSERT_EQ(UiInput::Tap(PathOf(buttons[0])), UiInputResult::Delivered);  // Flicker, 2 s
    StepSeconds(1);

    // The next act keeps Fog and drops Flicker.
    controller->SetAvailableTriggers({"Fog", "Knock"});
    EXPECT_EQ(controller->AvailableTriggerIds(), (std::vector<std::string>{"Fog", "Knock"}));
    // Fog's eight seconds less the one that has passed.
    EXPECT_NEAR(controller->RemainingDelay("Fog"), 7.0f, 0.05f);
    controller->SetAvailableTriggers({"Flicker", "Fog", "Knock"});
    // Flicker is first in the list but last in the table, because it comes back as a new entry.
    EXPECT_EQ(controller->AvailableTriggerIds(), (std::vector<std::string>{"Fog", "Knock", "Flicker"}));
    // Had its entry been kept, about one second of the cooldown would still be left.
    EXPECT_FLOAT_EQ(controller->RemainingDelay("Flicker"), 0.0f);

    // An id without a record is reported and left out.
    controller->SetAvailableTriggers({"Fog", "Ghost"});
    EXPECT_EQ(controller->AvailableTriggerIds(), (std::vector<std::string>{"Fog"}));
    EXPECT_TRUE(rt->GetLog().Contains(LogLevel::Error, "TelvoDataHandler.GetDataById: no Trigger record has the id 'Ghost'."));

    // A restart empties the table.
    RestartManager::Get()->OnRestart.Invoke();
    // The test raises only the OnRestart event, so the controller has to be listening to it for
    // the table to be cleared.
    EXPECT_TRUE(controller->AvailableTriggerIds().empty());
}

}  // namespace

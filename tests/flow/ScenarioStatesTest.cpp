// The scenario states on two devices: the knock takes both to the scenario choice, an end state
// to the end screens (each from its own side), and the Director's continue through a restart
// that waits for the VR device's reloaded cabin before PreScenario comes again.
#include <gtest/gtest.h>

#include "flow/LobbyWalk.h"
#include "net/ActorNetworkedData.h"
#include "net/Actor_RoomNamePaper.h"
#include "common/StateMachine.h"
#include "app/play/DirectorAutopilot.h"
#include "triggers/TriggerController.h"
#include <algorithm>
#include "vrui/VRTransition.h"
#include "platform/audio/AudioSource.h"
#include "services/TelvoAudioController.h"
#include "services/TelvoAudioModule.h"

using namespace flow_test;
using platform::LogLevel;
using EndState = ActorNetworkedData::GameEndState;

namespace {

constexpr const char* kPlayAgain = "/End/ContinueButton";

class Scenario : public Lobby {
protected:
    void SetUp() override {
        d.StartReturning();
        std::string roomName;
        ASSERT_TRUE(Meet(roomName));
    }
    // What the VR device's cabin reports, sent as the VR device sends it.
    void FromCabin(const std::function<void(ActorNetworkedData&)>& send) {
        auto scope = d.actor().Enter();
        send(*ActorNetworkedData::Get());
    }
    bool KnockNoteShown() {
        auto scope = d.actor().Enter();
        return !TwoDevices::Visible(d.actor(), "Text", "RoomNamePaper/KnockKnock/Message").empty();
    }
};

TEST_F(Scenario, AKnockLeadsToTheChoiceAndAnEndToEachSidesScreenThenARestart) {
    Device& actor = d.actor();
    Device& director = d.director();
    ASSERT_TRUE(d.StepUntil([&] { return !TwoDevices::Visible(director, "Text", "/GameLoop/WaitingMessage").empty(); }, 60));

    FromCabin([](ActorNetworkedData& data) { data.SendDoorKnockedOverNetwork(); });
    ASSERT_TRUE(BothIn(GameState::ChooseScenario));
    EXPECT_EQ(TwoDevices::TextOf(actor, kVrMessage), ActorMessages().at("_OnEnterCabinMessage"));
    EXPECT_EQ(TwoDevices::TextOf(director, "/GameLoop/Header/HeaderBox/HeaderText"), "Select the story");

    // The VR player dies: both devices end; the Director's screen is the Director's win.
    FromCabin([](ActorNetworkedData& data) { data.SendEndingOverNetwork(EndState::ActorLost); });
    ASSERT_TRUE(BothIn(GameState::EndGame));
    EXPECT_FALSE(TwoDevices::Visible(director, "Text", "/End/WinPage/Title").empty());
    EXPECT_TRUE(TwoDevices::Visible(director, "Text", "/End/LosePage/Title").empty());
    // The VR end screen comes once the view is dark.
    ASSERT_TRUE(d.StepUntil([&] { return !TwoDevices::Visible(actor, "Text", "/End/LosePage/Title").empty(); }, 400));

    ASSERT_TRUE(TapWhenShown(director, kPlayAgain));
    ASSERT_TRUE(BothIn(GameState::Restart, 30));
    ASSERT_TRUE(BothIn(GameState::PreScenario, 600));
    EXPECT_TRUE(TwoDevices::Logged(director, LogLevel::Warning, "waiting for actor loaded:"));

    // The next scenario: knock again, and this time the VR player escapes — the Director lost.
    ASSERT_TRUE(d.StepUntil([&] { return KnockNoteShown(); }, 120));
    FromCabin([](ActorNetworkedData& data) { data.SendDoorKnockedOverNetwork(); });
    ASSERT_TRUE(BothIn(GameState::ChooseScenario));
    FromCabin([](ActorNetworkedData& data) { data.SendEndingOverNetwork(EndState::ActorWon); });
    ASSERT_TRUE(BothIn(GameState::EndGame));
    EXPECT_FALSE(TwoDevices::Visible(director, "Text", "/End/LosePage/Title").empty());
    ASSERT_TRUE(d.StepUntil([&] { return !TwoDevices::Visible(actor, "Text", "/End/WinPage/Title").empty(); }, 400));
    for (Device* device : {&actor, &director})
        for (const auto& line : TwoDevices::Lines(*device)) EXPECT_EQ(line.rfind("[error]", 0), std::string::npos) << line;
}

TEST_F(Scenario, TheDirectorsRestartWaitsForTheReloadNotForTheCabinLoadedBefore) {
    Device& actor = d.actor();
    Device& director = d.director();
    FromCabin([](ActorNetworkedData& data) { data.SendDoorKnockedOverNetwork(); });
    ASSERT_TRUE(BothIn(GameState::ChooseScenario));
    FromCabin([](ActorNetworkedData& data) { data.SendEndingOverNetwork(EndState::ActorLost); });
    ASSERT_TRUE(BothIn(GameState::EndGame));
    ASSERT_TRUE(TapWhenShown(director, kPlayAgain));

    // The VR device is slow to start its reload: the Director keeps waiting, on the warning
    // screen, whose button does not lead back into the lobby meanwhile.
    for (int i = 0; i < 180; ++i) director.rt->Step();
    EXPECT_EQ(TwoDevices::StateOf(director), GameState::Restart);
    EXPECT_EQ(TwoDevices::StateOf(actor), GameState::EndGame);
    EXPECT_EQ(TwoDevices::Tap(director, kWarningContinue), platform::UiInputResult::Delivered);
    for (int i = 0; i < 10; ++i) director.rt->Step();
    EXPECT_EQ(TwoDevices::StateOf(director), GameState::Restart);

    // Once the VR device reloads its cabin, both start the next scenario.
    ASSERT_TRUE(BothIn(GameState::PreScenario, 600));
}

// "Play again" tapped before the VR view has gone dark: the end's fade finishes in the next
// game, and must not bring the end screen back there nor empty the belt.
TEST_F(Scenario, AQuickPlayAgainLeavesNoEndScreenInTheNextGame) {
    Device& actor = d.actor();
    Device& director = d.director();
    FromCabin([](ActorNetworkedData& data) { data.SendDoorKnockedOverNetwork(); });
    ASSERT_TRUE(BothIn(GameState::ChooseScenario));
    // In the cabin the VR view is clear, so the end's fade to dark takes its time.
    {
        auto scope = actor.Enter();
        VRTransition::Get()->FadeOut();
    }
    ASSERT_TRUE(d.StepUntil([&] {
        auto scope = actor.Enter();
        return VRTransition::Get()->CurrentState() == VRTransition::FadeState::Out;
    }, 400));
    FromCabin([](ActorNetworkedData& data) { data.SendEndingOverNetwork(EndState::ActorLost); });
    ASSERT_TRUE(BothIn(GameState::EndGame));
    ASSERT_TRUE(TapWhenShown(director, kPlayAgain));
    ASSERT_TRUE(d.StepUntil([&] { return TwoDevices::StateOf(actor) != GameState::EndGame; }, 60));

    // From here on, for longer than the fade takes, the VR player never sees the end again.
    int shownAfterLeaving = 0;
    for (int i = 0; i < 400; ++i) {
        d.Step(1);
        if (!TwoDevices::Visible(actor, "Text", "/End/LosePage/Title").empty()) ++shownAfterLeaving;
    }
    EXPECT_EQ(TwoDevices::StateOf(actor), GameState::PreScenario);
    EXPECT_EQ(shownAfterLeaving, 0) << "frames with the end screen after the end was left";
}

// The Director's copy of the cabin has its start-up ambience while the VR player is on the way
// in, and it stops with the Director's restart.
TEST_F(Scenario, TheDirectorsStartUpAmbiencePlaysUntilItsRestart) {
    Device& director = d.director();
    auto playing = [&](const char* id) {
        auto scope = director.Enter();
        TelvoAudioController* audio = TelvoAudioController::Get();
        TelvoAudioModule* module = audio ? audio->GetAudioModule(id) : nullptr;
        auto* source = module ? module->GetComponent<platform::AudioSource>() : nullptr;
        return source && source->isPlaying();
    };
    ASSERT_TRUE(d.StepUntil([&] { return TwoDevices::StateOf(director) == GameState::PreScenario && playing("Ambience_Wind"); }, 600));
    EXPECT_TRUE(playing("Ambience_FireCrackle"));
    FromCabin([](ActorNetworkedData& data) { data.SendDoorKnockedOverNetwork(); });
    ASSERT_TRUE(BothIn(GameState::ChooseScenario));
    FromCabin([](ActorNetworkedData& data) { data.SendEndingOverNetwork(EndState::ActorWon); });
    ASSERT_TRUE(BothIn(GameState::EndGame));
    EXPECT_TRUE(playing("Ambience_Wind"));
    ASSERT_TRUE(TapWhenShown(director, kPlayAgain));
    ASSERT_TRUE(d.StepUntil([&] { return TwoDevices::StateOf(director) == GameState::Restart; }, 60));
    EXPECT_FALSE(playing("Ambience_Wind"));
    EXPECT_FALSE(playing("Ambience_FireCrackle"));
}

TEST_F(Scenario, AnEndWithoutAStoredEndStateShowsNoEndScreen) {
    Device& director = d.director();
    // The VR device entering its end on a stray state sync: it warns and shows nothing.
    {
        auto scope = d.actor().Enter();
        StateMachine::Get()->ChangeState(GameState::EndGame);
    }
    d.Step(200);
    EXPECT_TRUE(TwoDevices::Logged(d.actor(), LogLevel::Warning, "Came to end state without it being initialized!"));
    EXPECT_TRUE(TwoDevices::Visible(d.actor(), "Text", "/End/WinPage/Title").empty());
    EXPECT_TRUE(TwoDevices::Visible(d.actor(), "Text", "/End/LosePage/Title").empty());
    {
        auto scope = director.Enter();
        StateMachine::Get()->ChangeState(GameState::EndGame);
    }
    d.Step(2);
    EXPECT_TRUE(TwoDevices::Logged(director, LogLevel::Warning, "Came to end game state before it was initialized!"));
}

}  // namespace

// The Director's autopilot at the console, once the VR player has knocked: it picks a scenario,
// reads each scare by holding its button, and fires only those that do not end the game.
TEST_F(Scenario, TheDirectorsAutopilotPicksAScenarioReadsTheScaresAndFiresThem) {
    Device& director = d.director();
    cabin::play::DirectorAutopilot pilot(*director.rt, [] { return std::string(); });
    std::vector<std::string> said;
    pilot.SetNarrator([&](const std::string& line) { said.push_back(line); });
    FromCabin([](ActorNetworkedData& data) { data.SendDoorKnockedOverNetwork(); });
    ASSERT_TRUE(d.StepUntil([&] {
        pilot.Tick();
        return TwoDevices::StateOf(director) == GameState::GameLoop && TwoDevices::StateOf(d.actor()) == GameState::GameLoop;
    }, 900));
    EXPECT_EQ(said.front().rfind("taps the scenario \"", 0), 0u) << said.front();
    ASSERT_TRUE(d.StepUntil([&] {
        pilot.Tick();
        return std::any_of(said.begin(), said.end(), [](const std::string& s) { return s.rfind("taps the scare", 0) == 0; });
    }, 90 * 60));
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& s) { return s.rfind("holds \"", 0) == 0; }));
    auto scope = d.actor().Enter();
    ASSERT_NE(TriggerController::Get(), nullptr);
    EXPECT_FALSE(TriggerController::Get()->ActiveTriggers().empty());
}

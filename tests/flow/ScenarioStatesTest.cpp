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
#include <map>
#include "vrui/VRTransition.h"
#include "platform/audio/AudioSource.h"
#include "services/TelvoAudioController.h"
#include "services/TelvoAudioModule.h"
#include "net/NetworkController.h"
#include "net/NetworkedObject.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/net/LocalRoomClient.h"
#include "platform/render/RenderWorld.h"
#include "world/doors/DoorObject.h"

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
    // The scare as the Director's console fires it: to both devices.
    void FireFromConsole(const std::string& triggerId) {
        auto scope = d.director().Enter();
        auto& scenes = d.director().rt->GetSceneManager();
        for (int i = 0; i < scenes.sceneCount(); ++i)
            for (platform::GameObject* root : scenes.GetSceneAt(i)->GetRootGameObjects())
                if (auto* net = root->GetComponentInChildren<NetworkController>(true); net && net->NetworkedObject()) {
                    net->NetworkedObject()->SyncTrigger(triggerId, true);
                    return;
                }
        ADD_FAILURE() << "the Director has no networked object";
    }
    static bool Playing(Device& device, const char* audioId) {
        auto scope = device.Enter();
        TelvoAudioController* audio = TelvoAudioController::Get();
        TelvoAudioModule* module = audio ? audio->GetAudioModule(audioId) : nullptr;
        auto* source = module ? module->GetComponent<platform::AudioSource>() : nullptr;
        return source && source->isPlaying();
    }
    // Whether the device's cabin, with the scare objects and their sounds, is loaded.
    static bool CabinThere(Device& device) {
        auto scope = device.Enter();
        return device.rt->GetSceneManager().GetSceneByName("Cabin_Triggers") != nullptr;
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

// The message after the knock comes while the Director picks the story, with the front door
// still shut: it must not tell the VR player that the door is open. The story opens it.
TEST_F(Scenario, AfterTheKnockTheVrPlayerIsToldToWaitForTheDoorWhichTheStoryOpens) {
    Device& actor = d.actor();
    Device& director = d.director();
    auto frontDoorOpen = [&] {
        auto scope = actor.Enter();
        platform::GameObject* door = platform::GameObject::Find("Hall/FrontDoor");
        return door && door->GetComponent<DoorObject>()->IsOpen;
    };
    FromCabin([](ActorNetworkedData& data) { data.SendDoorKnockedOverNetwork(); });
    ASSERT_TRUE(BothIn(GameState::ChooseScenario));
    d.Step(30);
    EXPECT_FALSE(frontDoorOpen());
    EXPECT_EQ(TwoDevices::TextOf(actor, kVrMessage), "Wait for the door to open, then go inside and find the first key.");

    ASSERT_TRUE(d.StepUntil([&] { return !TwoDevices::Visible(director, "Text", "/GameLoop/TriggerButtons/Trigger1/Title").empty(); }, 90 * 5));
    ASSERT_TRUE(TapStory(director, "The Poltergeist"));
    ASSERT_TRUE(BothIn(GameState::GameLoop));
    EXPECT_TRUE(d.StepUntil(frontDoorOpen, 90));
}

// The Director's restart has heard the VR device's cabin is back and is about to start the next
// scenario when its connection drops: the lost connection takes it to the room screen, and the
// restart's wait must not carry it on from there into a scenario without a room.
TEST_F(Scenario, AConnectionLostAsTheRestartEndsLeavesTheDirectorOnTheRoomScreen) {
    Device& director = d.director();
    FromCabin([](ActorNetworkedData& data) { data.SendDoorKnockedOverNetwork(); });
    ASSERT_TRUE(BothIn(GameState::ChooseScenario));
    FromCabin([](ActorNetworkedData& data) { data.SendEndingOverNetwork(EndState::ActorLost); });
    ASSERT_TRUE(BothIn(GameState::EndGame));
    ASSERT_TRUE(TapWhenShown(director, kPlayAgain));
    ASSERT_TRUE(d.StepUntil([&] {
        auto scope = director.Enter();
        return TwoDevices::StateOf(director) == GameState::Restart && ActorNetworkedData::Get()->IsActorLoaded();
    }, 900));
    EXPECT_EQ(TwoDevices::StateOf(director), GameState::Restart);  // the last settling moment still to go
    d.hub.DropConnection(*director.client);
    ASSERT_TRUE(d.StepUntil([&] { return TwoDevices::StateOf(director) == GameState::JoinRoom; }, 60));
    d.Step(90 * 2);
    EXPECT_EQ(TwoDevices::StateOf(director), GameState::JoinRoom);
    EXPECT_FALSE(TwoDevices::Visible(director, "Button", kJoinButton).empty());
}

// Where the VR device last reported its items belongs to its old cabin: the Director's reloaded
// copy of the cabin keeps its torch where the new game starts it, not where the last game left it.
TEST_F(Scenario, TheDirectorsReloadedCabinDoesNotPutTheItemsWhereTheLastGameLeftThem) {
    Device& actor = d.actor();
    Device& director = d.director();
    const platform::Vec3 lastGame{40, 3, 40};
    auto torch = [&] {
        auto scope = director.Enter();
        return platform::GameObject::Find("PlayerKit/Torch");
    };
    auto nearLastGame = [&](platform::GameObject* item) {
        auto scope = director.Enter();
        return glm::length(item->transform().position() - lastGame) < 1.0f;
    };
    FromCabin([](ActorNetworkedData& data) { data.SendDoorKnockedOverNetwork(); });
    ASSERT_TRUE(BothIn(GameState::ChooseScenario));
    FromCabin([](ActorNetworkedData& data) { data.SendEndingOverNetwork(EndState::ActorWon); });
    ASSERT_TRUE(BothIn(GameState::EndGame));
    // The VR end screen comes with the belt emptied; the torch's last report is where it was.
    ASSERT_TRUE(d.StepUntil([&] { return !TwoDevices::Visible(actor, "Text", "/End/WinPage/Title").empty(); }, 400));
    FromCabin([&](ActorNetworkedData& data) { data.UpdateItemDataByNetwork("Torch", lastGame, {0, 0, 0}); });
    ASSERT_TRUE(d.StepUntil([&] { return torch() && nearLastGame(torch()); }, 30)) << "the Director mirrors the torch";
    const platform::Ref<platform::GameObject> before(torch());

    ASSERT_TRUE(TapWhenShown(director, kPlayAgain));
    ASSERT_TRUE(d.StepUntil([&] { return !before && torch(); }, 300)) << "the Director's cabin was not reloaded";
    for (int i = 0; i < 90 && TwoDevices::StateOf(director) != GameState::PreScenario; ++i) {
        d.Step();
        ASSERT_FALSE(nearLastGame(torch())) << "the reloaded torch stands where the last game left it";
    }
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

// A music box fired late in a game is still playing when the game ends, its graph due to stop
// the tune 8 s after it began. Here that stop falls on the frame after a device's old cabin has
// gone in the restart, before the new cabin's tune is there, once on each device; fog fired with
// it still lingers. The restart ends the scares while the old cabin is still there, so nothing
// of them reaches either cabin later.
TEST_F(Scenario, AScareDueToStopItsTuneAsTheCabinReloadsIsEndedBeforeTheReload) {
    Device& actor = d.actor();
    Device& director = d.director();
    auto endScreenUp = [&] { return !TwoDevices::Visible(actor, "Text", "/End/WinPage/Title").empty(); };
    // Each game starts once the VR view is done fading (back in from the restart), so each
    // restart finds the view already dark from the end.
    auto viewClear = [&] {
        auto scope = actor.Enter();
        const auto fade = VRTransition::Get()->CurrentState();
        return fade == VRTransition::FadeState::Out || fade == VRTransition::FadeState::In;
    };

    // A first game shows the timing: from the button to the tune stopping on each device, and
    // from "play again" to each device's old cabin being gone.
    std::map<Device*, int> tuneStops, cabinGone;
    ASSERT_TRUE(d.StepUntil([&] { return KnockNoteShown() && viewClear(); }, 600));
    FromCabin([](ActorNetworkedData& data) { data.SendDoorKnockedOverNetwork(); });
    ASSERT_TRUE(BothIn(GameState::ChooseScenario));
    FireFromConsole("MusicBox");
    auto bothStopped = [&] { return tuneStops[&actor] > 0 && tuneStops[&director] > 0; };
    for (int frame = 1; frame <= 90 * 12 && !bothStopped(); ++frame) {
        d.Step();
        for (Device* device : {&actor, &director}) {
            int& stop = tuneStops[device];  // -1 while it plays
            if (stop == 0 && Playing(*device, "Scare_MusicBox")) stop = -1;
            if (stop < 0 && !Playing(*device, "Scare_MusicBox")) stop = frame;
        }
    }
    ASSERT_GT(tuneStops[&actor], 0);
    ASSERT_GT(tuneStops[&director], 0);
    FromCabin([](ActorNetworkedData& data) { data.SendEndingOverNetwork(EndState::ActorWon); });
    ASSERT_TRUE(BothIn(GameState::EndGame));
    ASSERT_TRUE(d.StepUntil(endScreenUp, 400));
    ASSERT_TRUE(TapWhenShown(director, kPlayAgain));
    for (int frame = 1; frame <= 300 && cabinGone.size() < 2; ++frame) {
        d.Step();
        for (Device* device : {&actor, &director})
            if (!cabinGone.count(device) && !CabinThere(*device)) cabinGone[device] = frame;
    }
    ASSERT_EQ(cabinGone.size(), 2u);
    ASSERT_TRUE(BothIn(GameState::PreScenario, 600));

    for (Device* target : {&actor, &director}) {
        SCOPED_TRACE(target == &actor ? "stop due on the VR device" : "stop due on the Director");
        const size_t actorFrom = actor.rt->GetLog().Entries().size();
        const size_t directorFrom = director.rt->GetLog().Entries().size();
        ASSERT_TRUE(d.StepUntil([&] { return KnockNoteShown() && viewClear(); }, 600));
        FromCabin([](ActorNetworkedData& data) { data.SendDoorKnockedOverNetwork(); });
        ASSERT_TRUE(BothIn(GameState::ChooseScenario));
        FireFromConsole("MusicBox");
        FireFromConsole("FogRollsIn");  // fog is the device's, not the cabin's: it outlives a reload
        int frame = 0;
        ASSERT_TRUE(d.StepUntil([&] { return ++frame, Playing(actor, "Scare_MusicBox"); }, 30));
        FromCabin([](ActorNetworkedData& data) { data.SendEndingOverNetwork(EndState::ActorWon); });
        ASSERT_TRUE(d.StepUntil([&] { return ++frame, endScreenUp() && !TwoDevices::Visible(director, "Button", kPlayAgain).empty(); }, 400));
        // "Play again" so that the target's old cabin goes the frame before its tune's stop is due.
        const int tapAt = tuneStops[target] - cabinGone[target] - 1;
        ASSERT_LT(frame, tapAt) << "the end came too late to line the restart up";
        EXPECT_TRUE(Playing(actor, "Scare_MusicBox"));
        EXPECT_TRUE(Playing(director, "Scare_MusicBox"));
        d.Step(tapAt - frame);
        ASSERT_EQ(TwoDevices::Tap(director, kPlayAgain), platform::UiInputResult::Delivered);
        d.Step(cabinGone[target]);
        EXPECT_FALSE(CabinThere(*target));
        ASSERT_TRUE(BothIn(GameState::PreScenario, 600));
        for (Device* device : {&actor, &director})
            EXPECT_FALSE(device->rt->Service<platform::RenderWorld>().fog.enabled) << "the last game's fog is still about";
        d.Step(90 * 10);

        for (Device* device : {&actor, &director}) {
            SCOPED_TRACE(device == &actor ? "VR device" : "Director");
            EXPECT_FALSE(Playing(*device, "Scare_MusicBox"));
            for (const auto& line : TwoDevices::Lines(*device, device == &actor ? actorFrom : directorFrom)) {
                EXPECT_EQ(line.rfind("[error]", 0), std::string::npos) << line;
                // The old scare's end is not reported into the next game.
                EXPECT_NE(line, "[info] NETWORK: Receiving trigger: Music Box");
            }
        }
    }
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

// The lobby walked on both devices: warnings, the replay question, the how-to-play pages on the
// Director's first play, the room name from the paper typed in lower case, both in PreScenario.
#include <algorithm>
#include <regex>

#include "flow/LobbyWalk.h"

using namespace flow_test;
using platform::LogLevel;

TEST_F(Lobby, BothDevicesWalkFromTheWarningsToPreScenario) {
    d.StartReturning();
    Device& actor = d.actor();
    Device& director = d.director();

    // Both warnings are up and wait for a tap.
    d.Step(3);
    EXPECT_EQ(TwoDevices::StateOf(actor), GameState::Warning);
    EXPECT_EQ(TwoDevices::StateOf(director), GameState::Warning);
    EXPECT_FALSE(TwoDevices::Visible(actor, "Button", kWarningContinue).empty());
    EXPECT_FALSE(TwoDevices::Visible(director, "Button", kWarningContinue).empty());
    d.Step(180);
    EXPECT_EQ(TwoDevices::StateOf(actor), GameState::Warning);
    EXPECT_EQ(TwoDevices::StateOf(director), GameState::Warning);

    // The Actor has played before: the replay question, skipped, then the paper with the name.
    std::string roomName;
    ASSERT_TRUE(ActorToPaper(roomName));
    EXPECT_TRUE(std::regex_match(roomName, std::regex("DUSK(0|[1-9][0-9]{0,3})"))) << roomName;
    EXPECT_EQ(TwoDevices::StateOf(actor), GameState::JoinRoom);
    EXPECT_TRUE(TwoDevices::Logged(actor, LogLevel::Info, "Actor is connected!"));
    EXPECT_TRUE(TwoDevices::Logged(actor, LogLevel::Info, "Room id: " + roomName));
    EXPECT_TRUE(TwoDevices::Logged(actor, LogLevel::Info, "Ready for director"));
    EXPECT_TRUE(TwoDevices::Logged(actor, LogLevel::Info, "TUTORIAL CONTROLLER: Checking Tutorial"));
    EXPECT_TRUE(TwoDevices::Logged(actor, LogLevel::Info, "TUTORIAL STATE MACHINE -- Changing state to: Game_SkipTutorial"));
    EXPECT_FALSE(TwoDevices::Logged(actor, LogLevel::Info, "TUTORIAL STATE MACHINE -- Changing state to: Tut01_Requirements"));
    EXPECT_TRUE(TwoDevices::Logged(actor, LogLevel::Info, "TUTORIAL CONTROLLER: Tutorial complete!"));
    EXPECT_TRUE(d.hub.HasRoom("eu", roomName));

    // The Director's first play: warning, then the how-to-play pages, then the room screen.
    EXPECT_EQ(TwoDevices::Setting(director, "PR_FirstPlay"), -1);
    ASSERT_TRUE(TapWhenShown(director, kWarningContinue));
    ASSERT_TRUE(d.StepUntil([&] { return TwoDevices::StateOf(director) == GameState::HowToPlay; }, 10));
    ASSERT_TRUE(DirectorToJoinRoom());
    EXPECT_EQ(TwoDevices::StateOf(director), GameState::JoinRoom);
    EXPECT_EQ(TwoDevices::Setting(director, "PR_FirstPlay"), 0);
    EXPECT_EQ(Feedback(), JoinRoomMessages().at("EnterCode"));

    // Typed as people type on a phone.
    ASSERT_TRUE(TypeAndJoin(Lower(roomName), 0));
    ASSERT_TRUE(BothIn(GameState::PreScenario));
    EXPECT_TRUE(TwoDevices::Logged(director, LogLevel::Info, "DUSK"));
    EXPECT_TRUE(TwoDevices::Logged(director, LogLevel::Info, "connecting to region eu"));
    EXPECT_TRUE(TwoDevices::Logged(director, LogLevel::Info, "Player is trying to join room: " + Lower(roomName)));
    EXPECT_TRUE(TwoDevices::Logged(director, LogLevel::Info, "Joined!"));
    EXPECT_TRUE(TwoDevices::Logged(director, LogLevel::Info, "Director has joined the room!"));
    EXPECT_TRUE(TwoDevices::Logged(actor, LogLevel::Info, "Starting Game"));
    for (Device* device : {&actor, &director})
        for (const auto& line : TwoDevices::Lines(*device)) EXPECT_EQ(line.rfind("[error]", 0), std::string::npos) << line;
}

TEST_F(Lobby, ADirectorWhoHasPlayedBeforeGoesFromTheWarningStraightToTheRoomScreen) {
    d.StartReturning();
    std::string roomName;
    ASSERT_TRUE(Meet(roomName));
    const auto folder = d.director().userData;

    // The app is closed on the phone and opened again: the stored first-play flag is 0 now.
    d.Remove(d.director());
    Device& again = d.Add(VRPlayerType::Director, "director", {}, folder);
    EXPECT_EQ(TwoDevices::Setting(again, "PR_FirstPlay"), 0);
    ASSERT_TRUE(TapWhenShown(again, kWarningContinue));
    d.Step(2);
    EXPECT_EQ(TwoDevices::StateOf(again), GameState::JoinRoom);
    EXPECT_FALSE(TwoDevices::Logged(again, LogLevel::Info, "GAME STATE MACHINE -- Changing state to: HowToPlay"));
    EXPECT_EQ(Feedback(again), JoinRoomMessages().at("EnterCode"));

    // The Actor saw the Director leave, went back to the start and made a new room.
    EXPECT_TRUE(TwoDevices::Logged(d.actor(), LogLevel::Info, "NETWORK -- Other player left the room: director"));
    std::string newName;
    ASSERT_TRUE(ActorBackToPaper(newName));
    EXPECT_NE(newName, roomName);
    ASSERT_TRUE(TypeAndJoin(again, Lower(newName), 0));
    ASSERT_TRUE(d.StepUntil(
        [&] {
            return TwoDevices::StateOf(d.actor()) == GameState::PreScenario &&
                   TwoDevices::StateOf(again) == GameState::PreScenario;
        },
        300));
}

TEST_F(Lobby, TheJoinRoomHowToPlayButtonShowsThePagesAgain) {
    d.StartReturning(true);
    ASSERT_TRUE(DirectorToJoinRoom());
    ASSERT_TRUE(TapWhenShown(d.director(), kHowToPlayButton));
    ASSERT_TRUE(d.StepUntil([&] { return TwoDevices::StateOf(d.director()) == GameState::HowToPlay; }, 10));
    EXPECT_TRUE(TwoDevices::Logged(d.director(), LogLevel::Info, "Director has joined the room!"));  // on every exit
    d.Step(2);
    EXPECT_EQ(TwoDevices::TextOf(d.director(), "/HowToPlay/Page1/PageNumber"), "1 / 5");
    ASSERT_TRUE(TapWhenShown(d.director(), kHowToPlayNext));
    for (int page = 2; page <= 5; ++page) ASSERT_TRUE(TapWhenShown(d.director(), kHowToPlayNext)) << page;
    ASSERT_TRUE(d.StepUntil([&] { return TwoDevices::StateOf(d.director()) == GameState::JoinRoom; }, 10));
    EXPECT_EQ(TwoDevices::Setting(d.director(), "PR_FirstPlay"), 0);
}

// Tapping through the warning and the replay question before the cabin has loaded completes
// the tutorial before the paper exists; the paper must still show its name once written.
TEST_F(Lobby, AQuickActorWhoSkipsBeforeTheCabinHasLoadedStillGetsThePaper) {
    d.StartReturning();
    std::string roomName;
    ASSERT_TRUE(ActorToPaper(roomName));
    const auto lines = TwoDevices::Lines(d.actor());
    auto at = [&](const std::string& prefix) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }) -
               lines.begin();
    };
    EXPECT_LT(at("[info] TUTORIAL CONTROLLER: Tutorial complete!"), at("[info] delay: "));
    ASSERT_TRUE(DirectorToJoinRoom());
    ASSERT_TRUE(TypeAndJoin(Lower(roomName), 0));
    ASSERT_TRUE(BothIn(GameState::PreScenario));
}

// Whole games on two devices, each played by its autopilot as people play it: the VR player
// knocks, hunts the three keys by the map and the torch and walks out through the gate; after
// the restart the same player walks into the well. Over the in-process room service and over a
// `cabin rooms` server, both devices go through the same states, in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/play/PlaySession.h"
#include "app/play/actor/GamePilot.h"
#include "common/StateMachine.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "support/ChildProcess.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialStateMachine.h"

namespace {

using cabin::play::PlaySession;
using cabin::play::PlaySettings;

constexpr int cMostFramesAGame = 90 * 600;  // ten minutes of game time

struct States {
    std::vector<GameState> seen;
    platform::Subscription changes;

    void Follow(platform::Runtime& device) {
        platform::Runtime::Scope scope(device);
        changes = StateMachine::Get()->OnStateChanged.Add([this](GameState, GameState now) { seen.push_back(now); });
    }
    // From the first PreScenario on: the lobby before it is the lobby tests' business.
    std::vector<GameState> FromTheGame() const {
        auto first = std::find(seen.begin(), seen.end(), GameState::PreScenario);
        return {first, seen.end()};
    }
};

// The VR device's tutorial steps, each as it is first seen at a frame's end.
struct TutorialSteps {
    std::vector<TutorialState> seen;

    void Look(platform::Runtime& actor) {
        platform::Runtime::Scope scope(actor);
        TutorialController* tutorial = TutorialController::Get();
        TutorialStateMachine* machine = tutorial ? tutorial->GetTutorialStateMachine() : nullptr;
        if (machine && (seen.empty() || seen.back() != machine->CurrentState())) seen.push_back(machine->CurrentState());
    }
    // Whether `steps` were seen in this order (others between them allowed).
    bool InOrder(const std::vector<TutorialState>& steps) const {
        auto at = seen.begin();
        for (TutorialState step : steps)
            if ((at = std::find(at, seen.end(), step)) == seen.end()) return false;
        return true;
    }
};

size_t Errors(platform::Runtime& device) {
    size_t errors = 0;
    for (const auto& entry : device.GetLog().Entries()) errors += entry.level == platform::LogLevel::Error ? 1 : 0;
    return errors;
}

// One game won, a restart, one game lost; the server is "" for the in-process room service.
void WinThenLose(const std::string& server) {
    const auto folder = std::filesystem::temp_directory_path() / ("cabin-whole-game-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    PlaySettings settings;
    settings.content = std::filesystem::path(CABIN_SOURCE_DIR) / "content";
    settings.userData = folder;
    settings.server = server;
    settings.games = 2;
    // Over a room server at the wall clock, as cabin play does: faster, the stream is a flood.
    settings.realtime = !server.empty();
    std::FILE* quiet = std::fopen("/dev/null", "w");
    {
        PlaySession session(settings, quiet);
        std::string error;
        ASSERT_TRUE(session.Start(error)) << error;
        States actor, director;
        actor.Follow(session.actor());
        director.Follow(session.director());

        TutorialSteps tutorial;
        auto next = std::chrono::steady_clock::now();
        auto step = [&] {
            session.Step();
            tutorial.Look(session.actor());
            if (settings.realtime) std::this_thread::sleep_until(next += std::chrono::microseconds(11111));
        };
        int frames = 0;
        for (; frames < cMostFramesAGame && session.report()->GamesEnded() < 1; ++frames) step();
        ASSERT_EQ(session.report()->GamesEnded(), 1) << "the first game did not end; the Actor is in " << session.ActorState();
        // A first visit: the tutorial's hints go on into the game, from the knock to the first
        // key found and on to the lock it opens or the keys after it.
        using T = TutorialState;
        EXPECT_TRUE(tutorial.InOrder({T::Hint08_KnockDoor, T::Hint09_KeyCollected, T::Hint10_KeyUsed, T::Tut_Complete}))
            << ::testing::PrintToString(tutorial.seen);
        // The next game, the same player lets the cabin have them.
        session.actorPilot()->game().SetLose(true);
        for (frames = 0; frames < cMostFramesAGame && !session.Done(); ++frames) step();
        ASSERT_TRUE(session.Done()) << "the second game did not end; the Actor is in " << session.ActorState();

        const auto& games = session.report()->Games();
        ASSERT_EQ(games.size(), 2u);
        EXPECT_EQ(games[0].result, "ActorWon");
        ASSERT_EQ(games[0].keyTimes.size(), 3u);
        // Key times are on the devices' clock, seconds since start-up, as the game's start is.
        EXPECT_LT(games[0].startTime, games[0].keyTimes[0]);
        EXPECT_LT(games[0].keyTimes[0], games[0].keyTimes[1]);
        EXPECT_LT(games[0].keyTimes[1], games[0].keyTimes[2]);
        EXPECT_LT(games[0].keyTimes[2], games[0].startTime + games[0].gameSeconds);
        EXPECT_EQ(games[1].result, "ActorLost");
        EXPECT_TRUE(games[1].keyTimes.empty());
        // Each game takes the next story, and scares play in it.
        EXPECT_FALSE(games[0].scenario.empty());
        EXPECT_FALSE(games[1].scenario.empty());
        EXPECT_NE(games[0].scenario, games[1].scenario);
        EXPECT_FALSE(games[0].scares.empty());

        using S = GameState;
        const std::vector<GameState> expected = {S::PreScenario, S::ChooseScenario, S::GameLoop, S::EndGame, S::Restart,
                                                 S::PreScenario, S::ChooseScenario, S::GameLoop, S::EndGame};
        EXPECT_EQ(actor.FromTheGame(), expected);
        EXPECT_EQ(director.FromTheGame(), expected);
        EXPECT_EQ(Errors(session.actor()), 0u);
        EXPECT_EQ(Errors(session.director()), 0u);
        EXPECT_EQ(session.ContentErrors(), 0);
    }
    std::fclose(quiet);
    std::filesystem::remove_all(folder);
}

}  // namespace

TEST(WholeGame, WonThenLostAfterARestartOverTheInProcessRoomService) { WinThenLose(""); }

TEST(WholeGame, WonThenLostAfterARestartOverARoomServer) {
    if (!std::filesystem::exists(cabin::test::CabinExecutable())) GTEST_SKIP() << "cabin executable not built";
    const uint16_t port = cabin::test::FreeUdpPort();
    const auto log = std::filesystem::temp_directory_path() / ("cabin-whole-game-rooms-" + std::to_string(port) + ".log");
    cabin::test::CabinChild rooms({"rooms", "--port", std::to_string(port), "--bind", "127.0.0.1"}, log);
    ASSERT_TRUE(rooms.WaitFor("Rooms: listening", std::chrono::seconds(10))) << rooms.Output();
    WinThenLose("127.0.0.1:" + std::to_string(port));
    std::filesystem::remove(log);
}

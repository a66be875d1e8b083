// A person at the terminal plays the VR device from fresh user data (`cabin actor --manual`):
// the commands they type carry a first-time player through the tutorial to the room name on the
// paper, a Director joins with it, and the person walks up to the front door and knocks, then
// goes in through it to the first key.
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <cstdio>
#include <string>

#include "app/play/ManualPilot.h"
#include "flow/LobbyWalk.h"
#include "platform/core/Runtime.h"

using namespace flow_test;

namespace {

std::string Everything(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    return text;
}

TEST_F(Lobby, APersonAtTheTerminalTakesAFirstTimeVrPlayerThroughTheTutorialToTheKnockAndInToTheFirstKey) {
    d.Start();  // nothing stored: a first-time player
    // What a person types, reading each card as it comes.
    static const char script[] =
        "wait 3\n"
        "tap I understand\n"
        "wait 4\n"
        "tap Close\n"
        "wait 2\n"
        "grab torch\n"
        "wait 1\n"
        "let go\n"
        "wait 2\n"
        "walk 4 back\n"
        "wait 1\n"
        "switch\n"
        "wait 1\n"
        "teleport\n"
        "turn left\n"
        "turn right\n"
        "wait 3\n"
        "grab map\n";
    // The person types as they read: the rest comes once the Director has joined.
    int typed[2];
    ASSERT_EQ(pipe(typed), 0);
    std::FILE* in = fdopen(typed[0], "r");
    std::FILE* keyboard = fdopen(typed[1], "w");
    std::FILE* out = std::tmpfile();
    ASSERT_TRUE(in && keyboard && out);
    auto type = [&](const char* lines) {
        std::fputs(lines, keyboard);
        std::fflush(keyboard);
    };
    type(script);
    bool finished = false;
    {
        cabin::play::ManualPilot person(*d.actor().rt, in, out, true);
        auto tick = [&] {
            person.Tick();
            return !TwoDevices::TextOf(d.actor(), kPaperName).empty();
        };
        ASSERT_TRUE(d.StepUntil(tick, 90 * 60)) << Everything(out);
        const std::string room = TwoDevices::TextOf(d.actor(), kPaperName);
        d.StepUntil([&] { return tick() && false; }, 45);  // a moment to read it
        const std::string told = Everything(out);
        for (const char* step : {"Tut02_PickUpTorch", "Tut03_ReleaseTorch", "Tut04_ArmMovement", "Tut05_SwitchMovement",
                                 "Tut06_TeleMovement", "Hint07_PickUpMap", "Hint08_KnockDoor"})
            EXPECT_TRUE(TwoDevices::Logged(d.actor(), platform::LogLevel::Info,
                                           std::string("TUTORIAL STATE MACHINE -- Changing state to: ") + step))
                << step;
        // The card they read the name off.
        EXPECT_NE(told.find("|  " + room + "\n"), std::string::npos) << told;
        EXPECT_EQ(told.find("cannot be pressed"), std::string::npos) << told;
        EXPECT_EQ(told.find("You see no"), std::string::npos) << told;
        EXPECT_EQ(told.find("No button"), std::string::npos) << told;
        // Each thing done with the headset is answered; blanks to write on are no text to read.
        for (const char* answer : {"You hold a trigger and swing your arms for 4 s, backwards.", "You press B: the way you move switches.",
                                   "You aim the right stick ", "You turn left on the right stick.", "You turn right on the right stick."})
            EXPECT_NE(told.find(answer), std::string::npos) << answer << "\n" << told;
        EXPECT_EQ(told.find("|  ___"), std::string::npos) << told;
        // The menu a first-time player is shown gets its card (with its Close) while the device
        // still times itself; that progress is no text on a card.
        EXPECT_NE(told.find("+-- Menu\n|  What you need\n"), std::string::npos) << told;
        EXPECT_NE(told.find("] Close\n"), std::string::npos) << told;
        EXPECT_EQ(told.find("Benchmark"), std::string::npos) << told;

        ASSERT_TRUE(DirectorToJoinRoom());
        ASSERT_TRUE(TypeAndJoin(Lower(room)));
        EXPECT_TRUE(BothIn(GameState::PreScenario));

        // Where they stand tells them how far the knocker is; they walk up to it if need be, and knock.
        const size_t before = Everything(out).size();
        type("where\nknock\n");
        auto saw = [&](const char* text) { return Everything(out).find(text, before) != std::string::npos; };
        ASSERT_TRUE(d.StepUntil([&] { tick();
            return saw("walk closer first") || saw("You knock on"); }, 90 * 20))
            << Everything(out).substr(before);
        std::string said = Everything(out).substr(before);
        EXPECT_NE(said.find("You stand in the grounds, facing"), std::string::npos) << said;
        if (const size_t way = said.find("m away, to the "); way != std::string::npos) {
            const std::string heading = said.substr(way + 15, said.find(':', way) - way - 15);
            type(("walk 3 " + heading + "\nknock\n").c_str());
        }
        ASSERT_TRUE(d.StepUntil([&] { tick();
            return saw("You knock on"); }, 90 * 30)) << Everything(out).substr(before);
        said = Everything(out).substr(before);
        EXPECT_NE(said.find("You knock on the front door's knocker; you feel it in your hand.\nYou stand in the grounds"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("the front door's knocker", said.find("In reach:", said.find("You knock on"))), std::string::npos) << said;
        // The knock reaches the Director, who picks a scenario; the front door opens.
        ASSERT_TRUE(d.StepUntil([&] { tick();
            return TwoDevices::StateOf(d.director()) != GameState::PreScenario; }, 300))
            << said;
        // The Director picks the story, and the game opens the front door. The person walks again
        // (the tutorial left them teleporting), in through it, opens the kitchen door and takes
        // the first key.
        // Until then the front door holds: the walk is stopped, and so is a walk through it.
        const size_t shut = Everything(out).size();
        type("wait 2\nswitch\nwalk 1 north\nwalk through the front door\n");
        auto sawShut = [&](const char* text) { return Everything(out).find(text, shut) != std::string::npos; };
        ASSERT_TRUE(d.StepUntil([&] { tick();
            return sawShut("open it first"); }, 90 * 20)) << Everything(out).substr(shut);
        said = Everything(out).substr(shut);
        EXPECT_NE(said.find("Something stops you: you get no further than 0."), std::string::npos) << said;
        EXPECT_NE(said.find("The front door is shut: open it first.\n"), std::string::npos) << said;
        ASSERT_TRUE(d.StepUntil([&] { tick();
            return !TwoDevices::Visible(d.director(), "Text", "/GameLoop/TriggerButtons/Trigger1/Title").empty(); }, 90 * 5));
        ASSERT_TRUE(TapStory(d.director(), "The Poltergeist"));
        const size_t inside = Everything(out).size();
        type("wait 2\nwalk through the front door\nopen kitchen\nwalk through the kitchen door\n");
        auto sawInside = [&](const char* text) { return Everything(out).find(text, inside) != std::string::npos; };
        ASSERT_TRUE(d.StepUntil([&] { tick();
            return sawInside("You stand in the kitchen"); }, 90 * 30)) << Everything(out).substr(inside);
        said = Everything(out).substr(inside);
        EXPECT_NE(said.find("You stand in the hall", said.find("You walk through the front door.\n")), std::string::npos) << said;
        EXPECT_NE(said.find("The kitchen door swings open."), std::string::npos) << said;
        type("take key\n");
        ASSERT_TRUE(d.StepUntil([&] { tick();
            return sawInside("You take the key"); }, 90 * 30)) << Everything(out).substr(inside);
        EXPECT_TRUE(d.StepUntil([&] { tick();
            return TwoDevices::Logged(d.actor(), platform::LogLevel::Warning, "spawning key 1"); }, 90 * 5))
            << Everything(out).substr(inside);
        // The end of their typing; the reading thread is done before the pilot goes.
        std::fclose(keyboard);
        keyboard = nullptr;
        finished = d.StepUntil([&] { tick(); return person.Finished(); }, 90 * 600);
        EXPECT_TRUE(finished);
    }
    std::fclose(in);
    if (keyboard) std::fclose(keyboard);
    std::fclose(out);
}

// The reader of a person's typing belongs to the pilot: once the pilot is gone nothing reads the
// input any more (a line typed then would be carried into freed memory), so it can be closed.
TEST(ManualPilot, StopsReadingItsInputWhenItGoes) {
    std::signal(SIGPIPE, SIG_IGN);
    platform::Runtime device;
    for (const bool typedFirst : {false, true}) {
        int typed[2];
        ASSERT_EQ(pipe(typed), 0);
        std::FILE* in = fdopen(typed[0], "r");
        std::FILE* out = std::tmpfile();
        ASSERT_TRUE(in && out);
        {
            cabin::play::ManualPilot person(device, in, out);
            if (typedFirst) {
                ASSERT_EQ(write(typed[1], "look\n", 5), 5);
            }
        }
        std::fclose(in);
        // No reader is left holding the pipe: what is typed now has nowhere to go.
        errno = 0;
        EXPECT_EQ(write(typed[1], "help\n", 5), -1) << "typed first: " << typedFirst;
        EXPECT_EQ(errno, EPIPE);
        close(typed[1]);
        std::fclose(out);
    }
}

}  // namespace

// A person at the terminal plays the VR device from fresh user data (`cabin actor --manual`):
// the commands they type carry a first-time player through the tutorial to the room name on the
// paper, and a Director joins with it.
#include <cstdio>
#include <string>

#include "app/play/ManualPilot.h"
#include "flow/LobbyWalk.h"

using namespace flow_test;

namespace {

std::string Everything(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    return text;
}

TEST_F(Lobby, APersonAtTheTerminalTakesAFirstTimeVrPlayerThroughTheTutorialToTheRoomNameAndADirectorJoins) {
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
        "grab map\n"
        "wait 600\n";
    std::FILE* in = fmemopen(const_cast<char*>(script), sizeof script - 1, "r");
    std::FILE* out = std::tmpfile();
    ASSERT_TRUE(in && out);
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
        for (const char* answer : {"You step towards the torch", "You let go of what your right hand holds.",
                                   "You hold a trigger and swing your arms for 4 s, backwards.", "You press B: the way you move switches.",
                                   "You aim the right stick ", "You turn left on the right stick.", "You turn right on the right stick."})
            EXPECT_NE(told.find(answer), std::string::npos) << answer << "\n" << told;
        EXPECT_EQ(told.find("|  ___"), std::string::npos) << told;

        ASSERT_TRUE(DirectorToJoinRoom());
        ASSERT_TRUE(TypeAndJoin(Lower(room)));
        EXPECT_TRUE(BothIn(GameState::PreScenario));
    }
    std::fclose(in);
    std::fclose(out);
}

}  // namespace

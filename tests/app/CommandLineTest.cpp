#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/CabinProcess.h"
#include "support/TempContent.h"

using testing_support::CabinRun;
using testing_support::RunCabin;

// Usage errors exit 2 with a message saying what is wrong and the usage of the command; asking
// for help or the version exits 0.
TEST(CommandLine, UsageErrorsSayWhatIsWrongAndExitTwo) {
    struct Case {
        const char* args;
        int exitCode;
        std::vector<const char*> says;
    } cases[] = {
        {"nosuch", 2, {"cabin: unknown command 'nosuch'; the commands are run, play, ", ", check (cabin --help)"}},
        {"plya", 2, {"cabin: unknown command 'plya' (did you mean 'play'?)"}},
        {"", 2, {"A subcommand is required", "Usage:"}},
        {"play --frames 0", 2, {"cabin play: --frames: Value 0 not in range 1 to 100000000", "Usage: cabin play"}},
        {"play --bogus", 2, {"The following argument was not expected: --bogus", "Usage: cabin play"}},
        {"run --role nobody --scene Start", 2, {"nobody not in {actor,director}", "Usage: cabin run"}},
        {"run --scene Nowhere --frames 1", 2, {"run: no scene 'Nowhere' in content; the scenes are 03_Audio, 04_LoadingScreen,"}},
        {"ui --view DirectorView --screen Nowhere", 1, {"the view has no screen 'Nowhere'; its screens are ", "JoinRoom"}},
        {"play --server nowhere", 2, {"Room server address 'nowhere' is not HOST:PORT"}},
        {"--version", 0, {"cabin 0."}},
        {"check --version", 0, {"cabin 0."}},
        {"play --help", 0, {"--frames", "simulated clock", "--quiet"}},
        {"director --help", 0, {"--seconds", "wall time"}},
    };
    for (const auto& c : cases) {
        const auto r = RunCabin(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
        for (const char* text : c.says) EXPECT_TRUE(r.Says(text)) << c.args << ": " << text << "\n" << r.output;
    }
}

// The content folder is found wherever cabin is started; a folder named but missing says so.
TEST(CommandLine, TheContentFolderIsFoundOrTheLookSaysWhere) {
    testing_support::TempContent elsewhere;
    const auto found = RunCabin(CabinRun{"check", elsewhere.root()});
    EXPECT_EQ(found.exitCode, 0) << found.output;
    EXPECT_TRUE(found.Says("no problems")) << found.output;

    const auto fromEnvironment = RunCabin(CabinRun{"check", elsewhere.root(), "CABIN_CONTENT='" + std::string(CABIN_SOURCE_DIR) + "/content'"});
    EXPECT_EQ(fromEnvironment.exitCode, 0) << fromEnvironment.output;

    const auto badEnvironment = RunCabin(CabinRun{"play", elsewhere.root(), "CABIN_CONTENT=/no/such/folder"});
    EXPECT_EQ(badEnvironment.exitCode, 1);
    EXPECT_TRUE(badEnvironment.Says("cabin: the content folder '/no/such/folder' ($CABIN_CONTENT) does not exist"))
        << badEnvironment.output;

    const auto badOption = RunCabin(CabinRun{"run --scene Start --content /no/such/folder", elsewhere.root()});
    EXPECT_EQ(badOption.exitCode, 1);
    EXPECT_TRUE(badOption.Says("cabin: the content folder '/no/such/folder' (--content) does not exist")) << badOption.output;
}

// A clean play shows no warnings but the game's own notices (the key manager announces its keys
// on every device, the VR menu its page, the knock hint that it waits for the Director); its log
// lines, when asked for, name the device and its time.
TEST(CommandLine, ACleanPlayPrintsNoWarningsAndVerboseLinesNameDeviceAndTime) {
    const auto quiet = RunCabin("play");
    EXPECT_EQ(quiet.exitCode, 0) << quiet.output;
    std::istringstream lines(quiet.output);
    // The only warnings are those the game gives as it goes: keys registered and brought in, an
    // automatic scare, a key tried in a padlock and used up, a restart's reset and wait, the
    // tutorial's start, its panel and its wait; the quality level, the movement switched on and
    // off, the console's location and the physics step set for arm swinging.
    const char* expected[] = {": registered keys", ": spawning key ", ": playing auto trigger ", ": removing ",
                              ": trying to unlock with code ", ": Item destroyed!", ": resetting key data",
                              ": waiting for actor loaded:", ": waiting for key register",
                              ": ActorMenu: Show Screen HowToPlay", ": waiting...",
                              ": TUTORIAL CONTROLLER: Activating Tutorial", ": Quality Level: ",
                              ": ACTOR CONTROLLER: setting movement ", ": TRIGGER CONTROLLER: Setting id",
                              ": Pendulor.verifySettings():: Fixed Timestep is set to "};
    for (std::string line; std::getline(lines, line);)
        if (line.find("[warning]") != std::string::npos)
            EXPECT_TRUE(std::any_of(std::begin(expected), std::end(expected),
                                    [&](const char* e) { return line.find(e) != std::string::npos; }))
                << line << "\n" << quiet.output;
    EXPECT_FALSE(quiet.Says("[error]")) << quiet.output;
    EXPECT_FALSE(quiet.Says("[info]")) << quiet.output;

    const auto verbose = RunCabin("play --verbose --lose");
    EXPECT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_TRUE(verbose.Says("[info] actor 0.011 s: ")) << verbose.output;
    EXPECT_TRUE(verbose.Says("[info] director ")) << verbose.output;
}

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
        {"", 2, {"cabin: expected a command: run, play, ", "Usage: cabin COMMAND [OPTIONS]"}},
        {"--bogus", 2, {"cabin: unknown option '--bogus': expected a command first (run, play, ", "Usage: cabin COMMAND"}},
        {"play --frames 0", 2,
         {"cabin play: --frames: expected a whole number from 1 to 100000000, but 0 is out of range", "Usage: cabin play"}},
        {"play --frames abc", 2, {"cabin play: --frames: expected a whole number from 1 to 100000000, got 'abc'", "Usage: cabin play"}},
        {"actor --server 127.0.0.1:1 --seconds soon", 2, {"--seconds: expected a number from 1 to 86400, got 'soon'", "Usage: cabin actor"}},
        {"map --out x.svg --replay README.md --at x", 2, {"--at: expected a number of 0 or more, got 'x'", "Usage: cabin map"}},
        {"rooms --port abc", 2, {"cabin rooms: --port: expected a number, got 'abc'", "Usage: cabin rooms"}},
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

// map, scene and graph find the content as every command does ($CABIN_CONTENT here, started
// outside the source tree), and a scene that is not there names the folder searched.
TEST(CommandLine, MapSceneAndGraphFindTheContentAsEveryCommandDoes) {
    testing_support::TempContent elsewhere;
    const std::string game = "CABIN_CONTENT='" + std::string(CABIN_SOURCE_DIR) + "/content'";
    const std::string svg = (elsewhere.root() / "cabin.svg").string();
    for (const std::string& args : {"map --out " + svg, std::string("scene --scene Cabin"), std::string("graph BooksFall")}) {
        const auto r = RunCabin(CabinRun{args, elsewhere.root(), game});
        EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.output;
    }
    testing_support::TempContent bare;
    bare.Write("Scenes/Start.json", R"({"objects": []})");
    const std::string other = "CABIN_CONTENT='" + bare.root().string() + "'";
    const auto map = RunCabin(CabinRun{"map --out " + svg, elsewhere.root(), other});
    EXPECT_EQ(map.exitCode, 1) << map.output;
    EXPECT_TRUE(map.Says("cabin map: the scene 'Cabin' did not load from the content folder " + bare.root().string() +
                         " (its scenes: Start)"))
        << map.output;
    const auto scene = RunCabin(CabinRun{"scene --scene Cabin", elsewhere.root(), other});
    EXPECT_EQ(scene.exitCode, 1) << scene.output;
    EXPECT_TRUE(scene.Says("the content folder " + bare.root().string())) << scene.output;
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
    for (std::string line; std::getline(lines, line);) {
        if (line.find("[warning]") == std::string::npos) continue;
        EXPECT_TRUE(std::any_of(std::begin(expected), std::end(expected),
                                [&](const char* e) { return line.find(e) != std::string::npos; }))
            << line << "\n" << quiet.output;
    }
    EXPECT_FALSE(quiet.Says("[error]")) << quiet.output;
    EXPECT_FALSE(quiet.Says("[info]")) << quiet.output;
    // The closing lines say so, so a newcomer need not read the warnings to know.
    EXPECT_TRUE(quiet.Says("play: no problems (")) << quiet.output;

    const auto verbose = RunCabin("play --verbose --lose");
    EXPECT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_TRUE(verbose.Says("[info] actor 0.011 s: ")) << verbose.output;
    EXPECT_TRUE(verbose.Says("[info] director ")) << verbose.output;
}

// A broken replay stops cabin map with one line naming the file and why, and exit status 1; a
// device or a FIFO is refused without reading it.
TEST(CommandLine, EveryBrokenReplayStopsTheMapWithOneErrorAndExitOne) {
    testing_support::TempContent folder;
    const std::string header = R"({"t":"header","format":"cabin-replay","version":1})";
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"type.jsonl", R"({"t":5})"},
        {"blank.jsonl", "\n\n\n"},
        {"far.jsonl", header + "\n" + R"({"t":"sample","time":1,"head":{"p":[1e39,1.7,-1e39]}})"},
        {"backwards.jsonl", header + "\n" + R"({"t":"sample","time":2,"head":{"p":[0,1.7,0]}})" + "\n" +
                                R"({"t":"sample","time":1,"head":{"p":[0,1.7,0]}})"},
        {"cut.jsonl", header + "\n" + R"({"t":"sample","time":1,"head":{"p":[0,1.7,0]})"},
    };
    std::vector<std::string> paths;
    for (const auto& f : files) {
        const auto path = folder.root() / f.name;
        std::ofstream(path) << f.text;
        paths.push_back(path.string());
    }
    const auto fifo = folder.root() / "fifo.jsonl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    paths.push_back(fifo.string());
    paths.push_back("/dev/zero");
    for (const std::string& path : paths) {
        const auto r = RunCabin("map --replay '" + path + "' --out '" + (folder.root() / "map.svg").string() + "'");
        EXPECT_EQ(r.exitCode, 1) << path << "\n" << r.output;
        EXPECT_EQ(r.output.rfind("cabin map: " + path + ":", 0), 0u) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_FALSE(std::filesystem::exists(folder.root() / "map.svg")) << path;
    }
}

// The README's commands, as they stand, in a folder laid out like a fresh clone's: each that
// needs no person, no second device and no build runs and exits 0. A command the README gains
// must be sorted into one of those kinds here, so the README cannot drift from the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/CabinProcess.h"

namespace {

namespace fs = std::filesystem;

// The README's command lines: indented four spaces, starting with the program or a script.
std::vector<std::string> ReadmeCommands() {
    std::ifstream in(fs::path(CABIN_SOURCE_DIR) / "README.md");
    std::vector<std::string> commands;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("    build/release/cabin ", 0) == 0 || line.rfind("    scripts/", 0) == 0) commands.push_back(line.substr(4));
    return commands;
}

bool Has(const std::string& line, const char* what) { return line.find(what) != std::string::npos; }

}  // namespace

TEST(Readme, EveryCommandThatNeedsNoPersonRuns) {
    const auto commands = ReadmeCommands();
    ASSERT_GT(commands.size(), 10u);
    // A clone's layout: the program where a Release build puts it, the content and the tests'
    // files where the README's paths expect them.
    const fs::path clone = fs::temp_directory_path() / ("cabin-readme-" + std::to_string(::getpid()));
    fs::remove_all(clone);
    fs::create_directories(clone / "build" / "release");
    fs::create_symlink(testing_support::CabinExecutable(), clone / "build" / "release" / "cabin");
    fs::create_symlink(fs::path(CABIN_SOURCE_DIR) / "content", clone / "content");
    fs::create_symlink(fs::path(CABIN_SOURCE_DIR) / "tests", clone / "tests");
    int ran = 0;
    for (const std::string& command : commands) {
        // A person at a terminal or a page.
        if (Has(command, "--manual") || Has(command, "--web")) continue;
        // The remote route: a server and one device per process (RemoteGame plays them).
        if (Has(command, "cabin rooms ") || Has(command, "cabin actor ") || Has(command, "cabin director ")) continue;
        // The build and the whole suite (CI runs them).
        if (command == "scripts/play.sh" || command == "scripts/test.sh") continue;
        ASSERT_EQ(command.rfind("build/release/cabin ", 0), 0u) << "a README command of no known kind: " << command;
        const auto r = testing_support::RunCabin(
            {command.substr(std::string("build/release/cabin ").size()), clone, "XDG_DATA_HOME='" + (clone / "data").string() + "'"});
        EXPECT_EQ(r.exitCode, 0) << command << "\n" << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
        ++ran;
    }
    EXPECT_GE(ran, 10);
    fs::remove_all(clone);
}

// The closing lines of `cabin play` the README shows are what it prints for the default seed,
// the wall times and the run's process id aside.
TEST(Readme, ThePlaySampleIsWhatPlayPrints) {
    std::ifstream in(fs::path(CABIN_SOURCE_DIR) / "README.md");
    std::vector<std::string> sample;
    for (std::string line; std::getline(in, line);) {
        if (sample.empty() && line.rfind("    summary: ", 0) != 0) continue;
        if (line.empty()) break;
        sample.push_back(line.substr(4));
    }
    ASSERT_GE(sample.size(), 4u) << "the README shows play's summary and closing lines";
    const auto play = testing_support::RunCabin("play");
    ASSERT_EQ(play.exitCode, 0) << play.output;
    auto plain = [](const std::string& text) {
        std::string out = std::regex_replace(text, std::regex("[0-9.]+ s of wall time"), "W s of wall time");
        return std::regex_replace(out, std::regex("cabin-play-[0-9]+"), "cabin-play-PID");
    };
    const std::string printed = plain(play.output);
    for (const std::string& line : sample)
        EXPECT_NE(printed.find(plain(line) + "\n"), std::string::npos) << "the README shows\n" << line << "\nplay printed\n"
                                                                       << play.output.substr(play.output.find("summary:"));
    std::smatch folder;
    if (std::regex_search(play.output, folder, std::regex("replay in (/[^ ]*/cabin-play-[0-9]+)/"))) fs::remove_all(folder[1].str());
}

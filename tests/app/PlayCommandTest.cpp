#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "support/ChildProcess.h"

namespace {


struct Result {
    int exitCode = -1;
    std::string output;
};

Result RunCabin(const std::string& args) {
    const std::string command = "cd '" + std::string(CABIN_SOURCE_DIR) + "' && '" + cabin::test::CabinExecutable().string() + "' " + args + " 2>&1";
    Result r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) r.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// From fresh user data: the VR player goes through the tutorial, in order, and the Director
// joins only once its map step is done.
void ExpectFirstTimePair(const Result& r) {
    size_t at = 0;
    for (const char* line : {"actor     shows VR_Warning", "actor     shows VR_HowToPlay: \"Pick up the torch\"",
                             "actor     VR_HowToPlay says \"Put the torch away\"", "actor     VR_HowToPlay says \"Walk\"",
                             "actor     VR_HowToPlay says \"Switch how you move\"",
                             "actor     VR_HowToPlay says \"Teleport and turn\"", "actor     reaches for the Map",
                             "actor     reads out the room name", "director  state PreScenario", "actor     state PreScenario"}) {
        const size_t found = r.output.find(line, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << r.output;
        if (found != std::string::npos) at = found;
    }
    EXPECT_NE(r.output.find("director  shows HowToPlay"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("VR_SkipTutorial"), std::string::npos) << r.output;
}

// The timeline tells the lobby and each game as they happened, and the summary closes it.
void ExpectGamesPlayed(const Result& r, int games, bool lost) {
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string won = lost ? "lost" : "won";
    EXPECT_NE(r.output.find("play: " + std::to_string(games) + (games == 1 ? " game played, each " : " games played, each ") + won),
              std::string::npos)
        << r.output;
    for (const char* line : {"actor     shows VR_Warning", "director  shows HowToPlay", "actor     reads out the room name",
                             "director  state PreScenario", "actor     knocks on the front door", "actor     state ChooseScenario",
                             "director  taps the scenario", "actor     state GameLoop", "actor     state EndGame",
                             "director  state EndGame", "summary: "})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    const std::string result = lost ? "result: ActorLost" : "result: ActorWon";
    size_t results = 0;
    for (size_t at = r.output.find(result); at != std::string::npos; at = r.output.find(result, at + 1)) ++results;
    EXPECT_EQ(results, static_cast<size_t>(games)) << r.output;
    if (!lost) {
        for (const char* line : {"key 3 of 3 found", "actor     picks up the key", "the Actor escaped", "keys: key 1 at "})
            EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    } else {
        EXPECT_NE(r.output.find("the Actor was caught"), std::string::npos) << r.output;
    }
    if (games > 1) EXPECT_NE(r.output.find("director  state Restart"), std::string::npos) << r.output;
}

}  // namespace

TEST(PlayCommand, AGameIsWonOverTheEmbeddedRoomService) {
    if (!std::filesystem::exists(cabin::test::CabinExecutable())) GTEST_SKIP() << "cabin executable not built";
    const Result r = RunCabin("play --no-record");
    ExpectFirstTimePair(r);
    ExpectGamesPlayed(r, 1, false);
}

TEST(PlayCommand, AReturningPairPlaysItsFirstVisitThenSkipsTheTutorialAndTheHowToPlayPages) {
    if (!std::filesystem::exists(cabin::test::CabinExecutable())) GTEST_SKIP() << "cabin executable not built";
    const Result r = RunCabin("play --no-record --returning --lose");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const size_t back = r.output.find("play: the pair's first visit played to PreScenario");
    ASSERT_NE(back, std::string::npos) << r.output;
    const std::string again = r.output.substr(back);
    for (const char* line : {"actor     shows VR_SkipTutorial", "actor     taps \"Skip\" on the replay question",
                             "actor     reads out the room name", "play: 1 game played, each lost"})
        EXPECT_NE(again.find(line), std::string::npos) << line << "\n" << r.output;
    // Back a second time, neither is taught again.
    for (const char* line : {"Pick up the torch", "director  shows HowToPlay"})
        EXPECT_EQ(again.find(line), std::string::npos) << line << "\n" << r.output;
}

// Over a room server the game is paced at the wall clock; each restart follows a death view.
TEST(PlayCommand, ThreeGamesAreLostInARowOverARoomServer) {
    if (!std::filesystem::exists(cabin::test::CabinExecutable())) GTEST_SKIP() << "cabin executable not built";
    const uint16_t port = cabin::test::FreeUdpPort();
    const auto log = std::filesystem::temp_directory_path() / ("cabin-play-rooms-" + std::to_string(port) + ".log");
    cabin::test::CabinChild rooms({"rooms", "--port", std::to_string(port), "--bind", "127.0.0.1"}, log);
    ASSERT_TRUE(rooms.WaitFor("Rooms: listening", std::chrono::seconds(10))) << rooms.Output();
    const Result r = RunCabin("play --no-record --games 3 --lose --server 127.0.0.1:" + std::to_string(port));
    // The server served all three games and stops cleanly when asked.
    EXPECT_FALSE(rooms.Exited()) << rooms.Output();
    rooms.Signal(SIGTERM);
    EXPECT_EQ(rooms.Wait(std::chrono::seconds(10)), 0) << rooms.Output();
    std::filesystem::remove(log);
    ExpectFirstTimePair(r);
    ExpectGamesPlayed(r, 3, true);
}

TEST(PlayCommand, ABadServerAddressEndsWithOneLine) {
    if (!std::filesystem::exists(cabin::test::CabinExecutable())) GTEST_SKIP() << "cabin executable not built";
    const Result r = RunCabin("play --frames 200 --server nowhere");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("Room server address 'nowhere' is not HOST:PORT"), std::string::npos) << r.output;
}

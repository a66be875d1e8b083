/*
 * Runs the built cabin executable in a child process and judges it by what a person would get: its
 * exit code, its printed timeline and summary, and the replay and map files it writes. RunCabin
 * hands the exit code and the text to the checks, which look for fixed phrases, so a changed
 * wording in the program has to be changed here too. The later tests read the game times out of
 * the summary and compare them with the recorded replay, or pass that replay to a second command
 * that draws the map. Tests are skipped when the executable has not been built.
 */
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
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"

namespace {


struct Result {
    // Stays -1 if the command could not be started or was ended by a signal, so a crash is not
    // mistaken for a clean exit.
    int exitCode = -1;
    std::string output;
};

// The arguments go to the shell as written and are split at spaces, so a path within them must not
// contain one. Error output is merged into the same text, which lets the tests look for error
// messages there. The call blocks until the command ends.
Result RunCabin(const std::string& args) {
    const std::string command = "cd '" + std::string(CABIN_SOURCE_DIR) + "' && '" + cabin::test::CabinExecutable().string() + "' " + args + " 2>&1";
    Result r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) r.output.append(buffer.data(), n);
    // pclose waits for the child and returns a wait status, not the exit code itself, hence the
    // macros.
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// From fresh user data: the VR player goes through the tutorial, in order, and the Director
// joins only once its map step is done.
void ExpectFirstTimePair(const Result& r) {
    // The search goes on from the last line found, which is what checks the order. A missing line
    // leaves this where it was, so the lines after it are still looked for and reported on their
    // own.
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
    // Looked for anywhere in the output, without regard to order; the order of the lobby is the
    // business of ExpectFirstTimePair.
    for (const char* line : {"actor     shows VR_Warning", "director  shows HowToPlay", "actor     reads out the room name",
                             "director  state PreScenario", "actor     knocks on the front door", "actor     state ChooseScenario",
                             "director  taps the scenario", "actor     state GameLoop", "actor     state EndGame",
                             "director  state EndGame", "summary: "})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    const std::string result = lost ? "result: ActorLost" : "result: ActorWon";
    // The results are counted, since finding one would not show that the later games also came to
    // an end.
    size_t results = 0;
    for (size_t at = r.output.find(result); at != std::string::npos; at = r.output.find(result, at + 1)) ++results;
    EXPECT_EQ(results, static_cast<size_t>(games)) << r.output;
    if (!lost) {
        // These show a win by its proper course, with three keys found and the exit used. A lost
        // game may end before any key is found, so it is not asked for them.
        for (const char* line : {"key 3 of 3 found", "actor     picks up the key", "the Actor escaped", "keys: key 1 at "})
            EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    } else {
        EXPECT_NE(r.output.find("the Actor was caught"), std::string::npos) << r.output;
    }
    if (games > 1) {
        EXPECT_NE(r.output.find("director  state Restart"), std::string::npos) << r.output;
    }
}

}  // namespace

TEST(PlayCommand, AGameIsWonOverTheEmbeddedRoomService) {
    if (!std::filesystem::exists(cabin::test::CabinExecutable())) GTEST_SKIP() << "cabin executable not built";
    // Without further options the command plays a single game and wins it, with the room service
    // inside the same process.
    const Result r = RunCabin("play --no-record");
    ExpectFirstTimePair(r);
    ExpectGamesPlayed(r, 1, false);
}

TEST(PlayCommand, AReturningPairPlaysItsFirstVisitThenSkipsTheTutorialAndTheHowToPlayPages) {
    if (!std::filesystem::exists(cabin::test::CabinExecutable())) GTEST_SKIP() << "cabin executable not built";
    const Result r = RunCabin("play --no-record --returning --lose");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The output holds both visits. The text is cut here because the first visit does teach the
    // tutorial, so a search for its absence in the whole output would fail.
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
    // A port that was free a moment ago, so that tests running side by side do not meet on a fixed
    // one. It is in the log's name for the same reason.
    const uint16_t port = cabin::test::FreeUdpPort();
    const auto log = std::filesystem::temp_directory_path() / ("cabin-play-rooms-" + std::to_string(port) + ".log");
    cabin::test::CabinChild rooms({"rooms", "--port", std::to_string(port), "--bind", "127.0.0.1"}, log);
    // The game must not start before the server listens, or its first attempt to join could find
    // nobody there.
    ASSERT_TRUE(rooms.WaitFor("Rooms: listening", std::chrono::seconds(10))) << rooms.Output();
    const Result r = RunCabin("play --no-record --games 3 --lose --server 127.0.0.1:" + std::to_string(port));
    // The server served all three games and stops cleanly when asked.
    EXPECT_FALSE(rooms.Exited()) << rooms.Output();
    // The server is checked to be still running before this, so the exit code 0 below comes from
    // its answer to the signal and not from an earlier end of its own.
    rooms.Signal(SIGTERM);
    EXPECT_EQ(rooms.Wait(std::chrono::seconds(10)), 0) << rooms.Output();
    std::filesystem::remove(log);
    ExpectFirstTimePair(r);
    ExpectGamesPlayed(r, 3, true);
}

TEST(PlayCommand, ABadServerAddressEndsWithOneLine) {
    if (!std::filesystem::exists(cabin::test::CabinExecutable())) GTEST_SKIP() << "cabin executable not built";
    // The address has no port. The limit on frames keeps the run short should the address be
    // accepted after all.
    const Result r = RunCabin("play --frames 200 --server nowhere");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("Room server address 'nowhere' is not HOST:PORT"), std::string::npos) << r.output;
}

namespace {

// A file that cannot be opened gives an empty string, so a missing replay or map shows up as a
// count of 0 in the callers.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

struct SummaryGame {
    double from = -1, to = -1;
    int scares = -1;
    // In game seconds and in the order printed; empty for a game in which no key was found.
    std::vector<double> keys;
};

// The summary's game lines: "game N: ...; keys: key 1 at A s, ...; scares fired: S; ...; from B s to C s (...)".
std::vector<SummaryGame> SummaryGames(const std::string& output) {
    std::vector<SummaryGame> games;
    // The dot does not match a line break, so a match stays within one game's line. A line of
    // another form is passed over in silence, which is why the callers check the number of games
    // first.
    const std::regex line(R"(  game \d+: .*keys: ([^;]*); scares fired: (\d+); result: \w+; from ([0-9.]+) s to ([0-9.]+) s)");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it) {
        SummaryGame g;
        g.scares = std::stoi((*it)[2]);
        g.from = std::stod((*it)[3]);
        g.to = std::stod((*it)[4]);
        const std::string keys = (*it)[1];
        // Applied to the list alone: "key 1 at 12.3 s, key 2 at 40.0 s" gives 12.3 and 40.0, and a
        // list without a key gives nothing.
        const std::regex key(R"(key \d at ([0-9.]+) s)");
        for (auto k = std::sregex_iterator(keys.begin(), keys.end(), key); k != std::sregex_iterator(); ++k)
            g.keys.push_back(std::stod((*k)[1]));
        games.push_back(g);
    }
    return games;
}

}  // namespace

// Two games lost in a row: each game's summary counts its own scares (the VR device's list runs
// on across games), and the replay and its map hold both ends, not only the first.
TEST(PlayCommand, EachGameCountsItsOwnScaresAndTheReplayHoldsEveryEnd) {
    if (!std::filesystem::exists(cabin::test::CabinExecutable())) GTEST_SKIP() << "cabin executable not built";
    const auto folder = std::filesystem::temp_directory_path() / ("cabin-two-ends-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const Result r = RunCabin("play --games 2 --lose --record " + (folder / "replay.jsonl").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string replay = ReadAll(folder / "replay.jsonl");
    EXPECT_EQ(Occurrences(replay, "\"kind\":\"end\""), 2u) << replay.substr(0, 3000);
    const auto games = SummaryGames(r.output);
    ASSERT_EQ(games.size(), 2u) << r.output;
    // The replay's scare events in each game's span, on the same clock; the scenario's own is no scare.
    const std::regex scare(R"("kind":"scare","name":"[^"]*","t":"event","time":([0-9.]+))");
    for (const auto& game : games) {
        int inSpan = 0;
        for (auto it = std::sregex_iterator(replay.begin(), replay.end(), scare); it != std::sregex_iterator(); ++it) {
            const double time = std::stod((*it)[1]);
            // The span is widened by 0.05 s at both ends, as its times were read back from printed
            // text and may be rounded.
            inSpan += time >= game.from - 0.05 && time <= game.to + 0.05 ? 1 : 0;
        }
        // One event in the span is the scenario's own, so nine events in the replay stand for
        // eight scares in the summary. If the summary ran on across games, the second game's
        // number would be too high.
        EXPECT_EQ(game.scares, inSpan - 1) << "from " << game.from << " to " << game.to << "\n" << r.output;
    }
    const Result map = RunCabin("map --replay " + (folder / "replay.jsonl").string() + " --out " + (folder / "map.svg").string());
    EXPECT_EQ(map.exitCode, 0) << map.output;
    EXPECT_EQ(Occurrences(ReadAll(folder / "map.svg"), "<title>lost caught at "), 2u);
    std::filesystem::remove_all(folder);
}

// One clock: the summary's times are the replay's, so the map drawn at the moment the summary
// gives for key 1 shows key 1 and a moment before it does not; past the end is an error.
TEST(PlayCommand, TheSummaryAndTheMapShareOneClock) {
    if (!std::filesystem::exists(cabin::test::CabinExecutable())) GTEST_SKIP() << "cabin executable not built";
    const auto folder = std::filesystem::temp_directory_path() / ("cabin-one-clock-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::string file = (folder / "replay.jsonl").string();
    const Result r = RunCabin("play --record " + file);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("(times are game seconds since start-up, the timeline's clock)"), std::string::npos) << r.output;
    const auto games = SummaryGames(r.output);
    ASSERT_EQ(games.size(), 1u) << r.output;
    ASSERT_EQ(games[0].keys.size(), 3u) << r.output;
    const double key1 = games[0].keys[0];
    EXPECT_GT(key1, games[0].from);
    EXPECT_LT(games[0].keys[2], games[0].to);
    char at[32];
    // The printed time may be rounded down to just before the key was found, so the map is asked
    // for a tenth later: 42.3 in the summary becomes 42.4 here. The second map, a full second
    // earlier, is clear of any rounding.
    std::snprintf(at, sizeof at, "%.1f", key1 + 0.1);
    const std::string svg = (folder / "at.svg").string();
    ASSERT_EQ(RunCabin("map --replay " + file + " --at " + at + " --out " + svg).exitCode, 0);
    EXPECT_NE(ReadAll(svg).find("<title>key key 1 at "), std::string::npos) << "at " << at;
    std::snprintf(at, sizeof at, "%.1f", key1 - 1.0);
    ASSERT_EQ(RunCabin("map --replay " + file + " --at " + at + " --out " + svg).exitCode, 0);
    EXPECT_EQ(ReadAll(svg).find("<title>key key 1 at "), std::string::npos) << "at " << at;

    // Relies on a single game ending long before 5000 s. The exit code has to be exactly 1, which
    // also tells the error from a crash.
    const Result late = RunCabin("map --replay " + file + " --at 5000 --out " + svg);
    EXPECT_EQ(late.exitCode, 1) << late.output;
    EXPECT_NE(late.output.find("cabin map: --at 5000 is past the end of the replay, which runs from 0 to "), std::string::npos)
        << late.output;
    std::filesystem::remove_all(folder);
}

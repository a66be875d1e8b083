// Whole games over networks like a home's: the room server and each household (`cabin play
// --server`, both devices in one process) in network namespaces of their own, joined by a
// bridge, with 5% of datagrams lost each way, round trips of 80 +- 20 ms, or both
// (scripts/netfault.sh), and a partition of ten seconds. Skipped where the machine does not
// allow namespaces.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/ChildProcess.h"

namespace {

using cabin::test::CabinChild;
using std::chrono::seconds;

const std::string cScript = std::string(CABIN_SOURCE_DIR) + "/scripts/netfault.sh";
constexpr const char* cServer = "10.99.0.1:7777";  // the first host, inside the test's own namespaces

// The test's namespaces, named after its process; removed whatever happens.
class FaultNetwork {
public:
    FaultNetwork() : mName("cabn" + std::to_string(::getpid() % 1000000)) {}
    ~FaultNetwork() { Run("down " + mName); }
    FaultNetwork(const FaultNetwork&) = delete;
    FaultNetwork& operator=(const FaultNetwork&) = delete;

    // Why this machine cannot have the network, or empty.
    std::string Up(const std::string& hosts) {
        if (::geteuid() != 0) return "network namespaces need root";
        for (const char* tool : {"/usr/sbin/ip", "/usr/sbin/nft", "/usr/bin/vde_switch", "/usr/bin/wirefilter"})
            if (!std::filesystem::exists(tool)) return std::string(tool) + " is not installed (scripts/deps.sh installs it)";
        if (Run("up " + mName + " " + hosts) != 0) return "this machine does not allow network namespaces (ip netns add failed)";
        return "";
    }
    int Run(const std::string& args) const { return std::system((cScript + " " + args + " >/dev/null 2>&1").c_str()); }
    bool Do(const std::string& verb, const std::string& rest) const { return Run(verb + " " + mName + " " + rest) == 0; }
    std::vector<std::string> On(const std::string& host) const { return {cScript, "exec", mName, host}; }

private:
    std::string mName;
};

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Both devices tell the same game: every key the VR player picked up is one the Director saw
// found, and both saw the same end.
void ExpectBothAgree(const std::string& out, bool won) {
    EXPECT_EQ(Count(out, "actor     picks up the key"), Count(out, " of 3 found")) << out;
    if (won) {
        EXPECT_EQ(Count(out, " of 3 found"), 3u) << out;
    }
    EXPECT_NE(out.find(won ? "actor     shows VR_End: \"You escaped\"" : "actor     shows VR_End: \"The cabin got you\""),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(won ? "director  the Actor escaped" : "director  the Actor was caught"), std::string::npos) << out;
}

}  // namespace

TEST(LossyNetwork, WholeGamesAreWonAndLostWithLossDelayAndAPartition) {
    if (!std::filesystem::exists(cabin::test::CabinExecutable())) GTEST_SKIP() << "cabin executable not built";
    FaultNetwork net;
    if (std::string why = net.Up("srv homea homeb homec homed"); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(net.Do("loss", "homea 5"));
    ASSERT_TRUE(net.Do("loss", "homeb 5"));
    ASSERT_TRUE(net.Do("delay", "homeb 40 10"));
    ASSERT_TRUE(net.Do("delay", "homec 40 10"));
    ASSERT_TRUE(net.Do("loss", "homed 5"));
    ASSERT_TRUE(net.Do("delay", "homed 40 10"));
    const auto folder = std::filesystem::temp_directory_path() / ("cabin-lossy-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    CabinChild server({"rooms", "--port", "7777", "--bind", "10.99.0.1", "--status-every", "3600"}, folder / "rooms.log",
                      net.On("srv"));
    ASSERT_TRUE(server.WaitFor("Rooms: listening", seconds(10))) << server.Output();

    const std::vector<std::string> play = {"play", "--server", cServer, "--games", "1", "--no-record"};
    std::vector<std::string> lose = play;
    lose.push_back("--lose");
    CabinChild won(play, folder / "won.log", net.On("homea"));    // 5% lost each way
    CabinChild lost(lose, folder / "lost.log", net.On("homeb"));  // and 80 +- 20 ms
    CabinChild cut(lose, folder / "cut.log", net.On("homec"));    // 80 +- 20 ms, then cut off
    // Both at once, won: the VR side holds a key or the torch for most of the game, a reliable
    // call every frame, and ENet's count of what waits unread used to shut the server's end out.
    CabinChild both(play, folder / "both.log", net.On("homed"));

    // Mid-game, the third household is cut off for ten seconds: both its devices go back to the
    // warning and, once the link is back, the same players play a whole new game.
    ASSERT_TRUE(cut.WaitFor("actor     state GameLoop", seconds(240))) << cut.Output();
    ASSERT_TRUE(net.Do("cut", "homec"));
    const auto cutAt = std::chrono::steady_clock::now();
    bool healed = false;
    // A device with nothing to send notices later (its keep-alive, then the time-out), or hears
    // from the server that its partner left once the link is back.
    while (std::chrono::steady_clock::now() - cutAt < seconds(30) &&
           (Count(cut.Output(), "actor     state Warning") < 2 || Count(cut.Output(), "director  state Warning") < 2)) {
        if (!healed && std::chrono::steady_clock::now() - cutAt >= seconds(10)) {
            ASSERT_TRUE(net.Do("heal", "homec"));
            healed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_until(cutAt + seconds(10));
    if (!healed) {
        ASSERT_TRUE(net.Do("heal", "homec"));
    }
    EXPECT_GE(Count(cut.Output(), "actor     state Warning"), 2u) << cut.Output();
    EXPECT_GE(Count(cut.Output(), "director  state Warning"), 2u) << cut.Output();
    EXPECT_EQ(cut.Wait(seconds(240)), 0) << cut.Output();
    const std::string again = cut.Output();
    EXPECT_NE(again.find("play: 1 game played, each lost"), std::string::npos) << again;
    // What both devices tell of the new game, after each was sent back.
    const size_t actorBack = again.rfind("actor     state Warning ("), directorBack = again.rfind("director  state Warning (");
    const bool bothBack = actorBack != std::string::npos && directorBack != std::string::npos;
    ExpectBothAgree(bothBack ? again.substr(std::min(actorBack, directorBack)) : again, false);

    EXPECT_EQ(lost.Wait(seconds(240)), 0) << lost.Output();
    EXPECT_NE(lost.Output().find("play: 1 game played, each lost"), std::string::npos) << lost.Output();
    ExpectBothAgree(lost.Output(), false);

    EXPECT_EQ(won.Wait(seconds(400)), 0) << won.Output();
    EXPECT_NE(won.Output().find("play: 1 game played, each won"), std::string::npos) << won.Output();
    ExpectBothAgree(won.Output(), true);

    EXPECT_EQ(both.Wait(seconds(400)), 0) << both.Output();
    EXPECT_NE(both.Output().find("play: 1 game played, each won"), std::string::npos) << both.Output();
    EXPECT_EQ(Count(both.Output(), "state Warning ("), 0u) << both.Output();  // never sent back
    ExpectBothAgree(both.Output(), true);
    std::filesystem::remove_all(folder);
}

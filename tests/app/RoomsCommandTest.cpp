#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/CabinProcess.h"
#include "support/TempContent.h"

using testing_support::CabinExecutable;
using testing_support::RunCabin;

namespace {

// A UDP socket bound to a free loopback port, held open (or closed) by the test.
struct UdpPort {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    uint16_t port = 0;
    UdpPort() {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    ~UdpPort() { Close(); }
};

// `cabin rooms` in the background, its output going to a file the test reads.
struct RoomsProcess {
    testing_support::TempContent folder;
    std::filesystem::path log = folder.root() / "rooms.log";
    pid_t pid = -1;
    explicit RoomsProcess(const std::vector<std::string>& args) {
        pid = ::fork();
        if (pid == 0) {
            std::FILE* out = std::freopen(log.c_str(), "w", stdout);
            if (out) ::dup2(::fileno(stdout), 2);
            std::vector<char*> argv{const_cast<char*>("cabin"), const_cast<char*>("rooms")};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(CabinExecutable().c_str(), argv.data());
            ::_exit(127);
        }
    }
    std::string Output() const {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Waits (a generous while: the server starts in milliseconds) until the output says `text`.
    bool WaitFor(const std::string& text) const {
        for (int i = 0; i < 300; ++i) {
            if (Output().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void Stop() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    ~RoomsProcess() { Stop(); }
};

}  // namespace

// The server tells what happens as it happens: who connects, which rooms are made and joined,
// who leaves; and a status line now and then.
TEST(RoomsCommand, ReportsEachConnectJoinAndLeaveAndItsStatus) {
    UdpPort free;
    free.Close();
    const std::string port = std::to_string(free.port);
    RoomsProcess rooms({"--port", port, "--status-every", "0.2"});
    ASSERT_TRUE(rooms.WaitFor("listening")) << rooms.Output();
    const auto play = RunCabin("play --lose --no-record --server 127.0.0.1:" + port);
    EXPECT_EQ(play.exitCode, 0) << play.output;
    ASSERT_TRUE(rooms.WaitFor(" disconnected")) << rooms.Output();
    ASSERT_TRUE(rooms.WaitFor("clients, ")) << rooms.Output();
    rooms.Stop();
    const std::string out = rooms.Output();
    for (const char* line : {"listening on 127.0.0.1 UDP port " , "(loopback: only this machine can connect; --bind 0.0.0.0 lets other machines in)",
                             "rooms: 127.0.0.1:", " connected\n", " created room ", " joined room ", "(2 of ",
                             " rooms, ", " calls/s, ", " drops in the last "})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

// Three workers on ports of their own: a whole game played through the first worker's port,
// its room served by whichever worker holds its name.
TEST(RoomsCommand, ThreadsShareTheRoomsOutAndAGamePlaysAcrossThem) {
    RoomsProcess rooms({"--port", "0", "--threads", "3", "--status-every", "0.2"});
    ASSERT_TRUE(rooms.WaitFor("3 workers, first ports ")) << rooms.Output();
    const std::string out = rooms.Output();
    const size_t at = out.find("first ports ") + std::string("first ports ").size();
    const std::string first = out.substr(at, out.find(',', at) - at);
    // One story and one set of keys every run: this is about the workers, not a hunt of its own.
    const auto play = RunCabin("play --seed 1 --server 127.0.0.1:" + first);
    EXPECT_EQ(play.exitCode, 0) << play.output;
    ASSERT_TRUE(rooms.WaitFor(" joined room ")) << rooms.Output();
    ASSERT_TRUE(rooms.WaitFor(" rooms, ")) << rooms.Output();
    rooms.Stop();
    EXPECT_NE(rooms.Output().find("each room is served by one of them"), std::string::npos) << rooms.Output();
}

TEST(RoomsCommand, QuietKeepsOnlyErrors) {
    UdpPort free;
    free.Close();
    const std::string port = std::to_string(free.port);
    RoomsProcess rooms({"--port", port, "--quiet", "--status-every", "0.2"});
    const auto play = RunCabin("play --lose --no-record --server 127.0.0.1:" + port);
    EXPECT_EQ(play.exitCode, 0) << play.output;
    rooms.Stop();
    EXPECT_EQ(rooms.Output(), "");
}

// A port or address it cannot listen on: the cause and what to do, and a failed exit.
TEST(RoomsCommand, AListenErrorNamesTheCauseAndTheFix) {
    UdpPort taken;
    struct Case {
        std::string args;
        const char* says;
    } cases[] = {
        {"--port " + std::to_string(taken.port),
         "address in use: another program (perhaps another cabin rooms) has UDP port "},
        {"--port 7777 --bind 192.0.2.1", "address not available: 192.0.2.1 is not an address of this machine"},
        {"--port 7777 --bind everywhere", "cannot use bind address everywhere, expected an IP address such as 0.0.0.0"},
    };
    for (const auto& c : cases) {
        const auto r = RunCabin("rooms " + c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args << "\n" << r.output;
        EXPECT_TRUE(r.Says(c.says)) << c.args << "\n" << r.output;
    }
}

// The cabin executable as a child process for the tests that run it: its output goes to a
// file the test reads while it runs; killed when the test lets go of it.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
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
#include <vector>

namespace cabin::test {

inline std::filesystem::path CabinExecutable() { return std::filesystem::path(CABIN_BINARY_DIR) / "cabin"; }

// A loopback port nobody holds now, for a datagram or a stream socket.
inline uint16_t FreeLoopbackPort(int socketType) {
    int probe = ::socket(AF_INET, socketType, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(probe);
    return ntohs(addr.sin_port);
}

inline uint16_t FreeUdpPort() { return FreeLoopbackPort(SOCK_DGRAM); }

class CabinChild {
public:
    // launcher: a command line that runs cabin (cabin's path follows it), as netfault.sh exec.
    CabinChild(const std::vector<std::string>& args, const std::filesystem::path& output,
               const std::vector<std::string>& launcher = {})
        : mOutput(output) {
        std::filesystem::remove(output);
        mPid = ::fork();
        if (mPid == 0) {
            int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            if (::chdir(CABIN_SOURCE_DIR) != 0) ::_exit(126);
            std::vector<std::string> copy = launcher;
            copy.push_back(CabinExecutable().string());
            copy.insert(copy.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(copy.front().c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~CabinChild() {
        if (mPid > 0 && !mExited) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
        }
    }
    CabinChild(const CabinChild&) = delete;
    CabinChild& operator=(const CabinChild&) = delete;

    // Reads the whole file afresh on each call, so the result is what has been written so far, or
    // empty while there is no file.
    std::string Output() const {
        std::ifstream in(mOutput);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Has(const std::string& text) const { return Output().find(text) != std::string::npos; }
    // Waits until the output holds text (true), the child ends or the limit passes.
    bool WaitFor(const std::string& text, std::chrono::milliseconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (Has(text)) return true;
            // The child may have written the text between the search and its end, so the output is
            // searched once more.
            if (Exited()) return Has(text);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return Has(text);
    }
    // With WNOHANG, waitpid returns 0 while the child runs. The call that returns the pid also
    // reaps the child, so the result is kept: it can't be asked for twice. An end by signal gives
    // the code -1.
    bool Exited() {
        if (mExited) return true;
        int status = 0;
        if (::waitpid(mPid, &status, WNOHANG) == mPid) {
            mExited = true;
            mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return mExited;
    }
    // The exit code, or -1 when it had to be killed at the limit.
    int Wait(std::chrono::milliseconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!Exited() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Asks again so that a child that ended during the last sleep keeps its own exit code.
        if (!Exited()) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
            mExited = true;
            mExitCode = -1;
        }
        return mExitCode;
    }
    // A child that has ended but isn't yet reaped still holds its pid, so the signal can't reach
    // another process.
    void Signal(int sig) {
        if (!mExited) ::kill(mPid, sig);
    }

private:
    std::filesystem::path mOutput;
    pid_t mPid = -1;
    bool mExited = false;
    int mExitCode = -1;
};

}  // namespace cabin::test

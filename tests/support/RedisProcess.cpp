/*
 * Runs a Redis server as a child process on a loopback port, for tests that need a real one. The
 * constructor only picks the port; Start launches the server and waits until it answers, and Stop
 * kills it. The methods share mPid, which is above zero while a child is held. Ask opens a
 * connection of its own for each command and returns the reply as text.
 */
#include "support/RedisProcess.h"

#include "support/ChildProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace cabin::test {

namespace {

constexpr const char* cRedisServer = "/usr/bin/redis-server";

// Arrays are joined with spaces by recursion, so nested ones come out flat: a, then an array of b
// and nil, gives "a b (nil)". Error replies fall under the default case and read the same as no
// reply.
std::string Text(const redisReply* reply) {
    if (!reply) return "(error)";
    switch (reply->type) {
        case REDIS_REPLY_INTEGER: return std::to_string(reply->integer);
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS: return std::string(reply->str, reply->len);
        case REDIS_REPLY_NIL: return "(nil)";
        case REDIS_REPLY_ARRAY: {
            std::string out;
            for (size_t i = 0; i < reply->elements; ++i) {
                if (i) out += ' ';
                out += Text(reply->element[i]);
            }
            return out;
        }
        default: return "(error)";
    }
}

}  // namespace

// The port is chosen once, so a server started again after Stop comes back at the same address.
RedisProcess::RedisProcess() : mPort(FreeLoopbackPort(SOCK_STREAM)) {}

RedisProcess::~RedisProcess() {
    if (mPid > 0) ::kill(mPid, SIGCONT);
    Stop();
}

// An empty string means the server is installed; otherwise the text gives the reason.
std::string RedisProcess::Missing() {
    return std::filesystem::exists(cRedisServer) ? "" : std::string(cRedisServer) + " is not installed (scripts/deps.sh installs it)";
}

bool RedisProcess::Start() {
    if (mPid > 0) return true;
    const std::string port = std::to_string(mPort);
    mPid = ::fork();
    if (mPid == 0) {
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // Its own session, so a terminal's signals go to the test alone; nothing on disk.
        ::setsid();
        ::execl(cRedisServer, cRedisServer, "--port", port.c_str(), "--bind", "127.0.0.1", "--save", "", "--appendonly",
                "no", "--dir", "/tmp", "--dbfilename", ("cabin-test-" + port + ".rdb").c_str(), nullptr);
        ::_exit(127);
    }
    // A new server needs a moment before it listens, so PING is repeated until it answers or five
    // seconds have passed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        if (Ask("PING") == "PONG") return true;
        int status = 0;
        if (::waitpid(mPid, &status, WNOHANG) == mPid) break;  // the port was taken after all
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Stop();
    return false;
}

void RedisProcess::Stop() {
    if (mPid <= 0) return;
    ::kill(mPid, SIGKILL);
    ::waitpid(mPid, nullptr, 0);
    // Lets a later Start launch a new server instead of returning at once.
    mPid = -1;
}

// A stopped process keeps its port and connections but answers nothing, so clients run into their
// timeouts instead of a refused connection.
void RedisProcess::Pause() {
    if (mPid > 0) ::kill(mPid, SIGSTOP);
}

void RedisProcess::Resume() {
    if (mPid > 0) ::kill(mPid, SIGCONT);
}

std::string RedisProcess::Ask(const std::string& command) const {
    timeval timeout{0, 300 * 1000};
    redisContext* context = redisConnectWithTimeout("127.0.0.1", mPort, timeout);
    if (!context || context->err) {
        if (context) redisFree(context);
        return "(error)";
    }
    // The timeout given above covers only connecting. Without this one, a command to a paused
    // server would wait for as long as the pause lasts.
    redisSetTimeout(context, timeout);
    auto* reply = static_cast<redisReply*>(redisCommand(context, command.c_str()));
    std::string text = Text(reply);
    if (reply) freeReplyObject(reply);
    redisFree(context);
    return text;
}

}  // namespace cabin::test

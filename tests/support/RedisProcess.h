// A redis-server of the test's own on a free loopback port, with nothing saved to disk; killed
// when the test lets go of it. Stop() and Start() again on the same port stand for the
// directory going away and coming back (empty, as a restarted Redis without persistence).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace cabin::test {

class RedisProcess {
public:
    RedisProcess();
    ~RedisProcess();  // Stop()
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    // Where redis-server is, or empty: a test skips (with this reason) when there is none.
    static std::string Missing();

    // Starts it and waits (up to 5 s) until it answers; false when it does not.
    bool Start();
    void Stop();
    // SIGSTOP / SIGCONT: there, but answering nothing.
    void Pause();
    void Resume();
    bool Running() const { return mPid > 0; }

    uint16_t Port() const { return mPort; }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(mPort); }
    // One command's reply as text (integers and strings; arrays joined by spaces), or
    // "(error)" when it could not be asked.
    std::string Ask(const std::string& command) const;

private:
    pid_t mPid = -1;
    uint16_t mPort = 0;
};

}  // namespace cabin::test

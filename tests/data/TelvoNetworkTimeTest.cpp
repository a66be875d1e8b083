/*
 * Checks how TelvoNetworkTime turns timestamps into times and how it asks a server for the time.
 * The conversion is tested directly; the rest talks to a FakeSntpServer on loopback, whose
 * scripted replies show which answers are accepted, which are dropped and when the wait is given
 * up. The server settings are shared by the whole process, so the fixture saves them before each
 * test and puts them back afterwards. It also holds a runtime, whose log the tests read.
 */
#include <gtest/gtest.h>

#include "data/TelvoNetworkTime.h"
#include "platform/core/Runtime.h"
#include "tests/data/FakeSntpServer.h"

using namespace std::chrono;
using Reply = FakeSntpServer::Reply;

namespace {

constexpr uint32_t cNewYear2024 = 3913056000u;  // seconds since 1900
// The fraction counts in units of 1/2^32 s, so the 1u << 31 used with this value is exactly half a
// second.
const TelvoNetworkTime::TimePoint cNewYear2024HalfSecond = sys_days(year(2024) / January / 1) + milliseconds(500);

class NetworkTimeTest : public ::testing::Test {
protected:
    void SetUp() override { mSaved = TelvoNetworkTime::Server(); }
    void TearDown() override { TelvoNetworkTime::SetServer(mSaved); }

    void UseServer(uint16_t port, int timeoutMs) { TelvoNetworkTime::SetServer({"127.0.0.1", port, timeoutMs}); }

    // Declared before the scope that enters it, so it is also destroyed after it.
    platform::Runtime mRuntime{platform::RuntimeOptions{.echoLog = false}};
    platform::Runtime::Scope mScope{mRuntime};
    TelvoNetworkTime::ServerSettings mSaved;
};

}  // namespace

TEST(TelvoNetworkTimeConversion, TimestampsBecomeTimes) {
    EXPECT_EQ(TelvoNetworkTime::FromNtp(cNewYear2024, 1u << 31), cNewYear2024HalfSecond);
    // 2208988800 s separate the start of 1900 from that of 1970, so this timestamp is the Unix
    // epoch. Its top bit is set, which places it before the wrap.
    EXPECT_EQ(TelvoNetworkTime::FromNtp(2208988800u, 0), sys_seconds(seconds(0)));
    // After the 32-bit count wraps in February 2036 the top bit is clear.
    EXPECT_EQ(TelvoNetworkTime::FromNtp(0, 0), sys_days(year(2036) / February / 7) + hours(6) + minutes(28) + seconds(16));
    EXPECT_FALSE(TelvoNetworkTime::ToLocalText(cNewYear2024HalfSecond).empty());
}

TEST_F(NetworkTimeTest, ValidReplyGivesTheServerTime) {
    FakeSntpServer server({Reply::Valid}, cNewYear2024, 1u << 31);
    UseServer(server.port(), 3000);
    EXPECT_EQ(TelvoNetworkTime::GetTime(), cNewYear2024HalfSecond);
    const auto request = server.lastRequest();
    ASSERT_EQ(request.size(), 48u);
    // Version 3, mode 3: a client's request. Bytes 1 to 39 must be zero; the transmit timestamp
    // that the reply has to echo starts at byte 40.
    EXPECT_EQ(request[0], 0x1B);
    for (size_t i = 1; i < 40; ++i) EXPECT_EQ(request[i], 0) << i;
}

TEST_F(NetworkTimeTest, FaultyRepliesAreDroppedUntilAValidOne) {
    // All five replies answer a single request, so the client has to keep listening after each bad
    // one. The empty log shows that they are dropped without a message.
    FakeSntpServer server({Reply::Short, Reply::WrongMode, Reply::WrongOrigin, Reply::ZeroTime, Reply::Valid},
                          cNewYear2024, 1u << 31);
    UseServer(server.port(), 3000);
    EXPECT_EQ(TelvoNetworkTime::GetTime(), cNewYear2024HalfSecond);
    EXPECT_TRUE(mRuntime.GetLog().Entries().empty());
}

TEST_F(NetworkTimeTest, OnlyFaultyRepliesTimeOut) {
    for (Reply kind : {Reply::Short, Reply::WrongMode, Reply::WrongOrigin}) {
        FakeSntpServer server({kind}, cNewYear2024, 0);
        // The wait has to run out for each kind, so it is kept to 300 ms, about a second in all.
        UseServer(server.port(), 300);
        EXPECT_EQ(TelvoNetworkTime::GetTime(), std::nullopt) << static_cast<int>(kind);
        // A bad reply does not make the client send its request again.
        EXPECT_EQ(server.requests(), 1);
    }
    EXPECT_EQ(mRuntime.GetLog().Count(platform::LogLevel::Error, "Connection timed out"), 3u);
}

TEST_F(NetworkTimeTest, NoServerMeansNoTime) {
    // Default settings name no server, so the call ends with an error in the log and no time.
    TelvoNetworkTime::SetServer({});
    EXPECT_EQ(TelvoNetworkTime::GetTime(), std::nullopt);
    EXPECT_TRUE(mRuntime.GetLog().Contains(platform::LogLevel::Error, "No time server is configured"));
}

TEST_F(NetworkTimeTest, RequestRunsOffTheMainThread) {
    // The bad reply comes first, so the background request is shown to filter replies as GetTime()
    // does.
    FakeSntpServer server({Reply::WrongOrigin, Reply::Valid}, cNewYear2024, 1u << 31);
    UseServer(server.port(), 3000);
    TelvoNetworkTime::Request request = TelvoNetworkTime::RequestTime();
    ASSERT_TRUE(request.Valid());
    // Five seconds is longer than the 3 s time-out, so even a failed request is ready before the
    // loop gives up.
    const auto start = steady_clock::now();
    while (!request.Ready() && steady_clock::now() - start < seconds(5)) std::this_thread::sleep_for(milliseconds(2));
    ASSERT_TRUE(request.Ready());
    EXPECT_EQ(request.Take(), cNewYear2024HalfSecond);
}

/*
 * Checks PingProbe and HttpDownload against sockets on loopback, so no outside network is needed.
 * Both work without blocking: Start() either begins the work or fails with an error text, and the
 * caller then polls until it ends. PollUntil plays the part of the frame loop and puts a time
 * limit on the wait. Listener offers a port for the probes, and LoopbackHttpServer provides the
 * pages, redirects and stalled replies for the downloads.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "data/HttpDownload.h"
#include "data/PingProbe.h"
#include "tests/data/LoopbackHttpServer.h"

using namespace std::chrono;

namespace {

// Polls like a frame loop would, until the predicate holds or five seconds pass.
template <class F>
bool PollUntil(F done) {
    // The predicate usually calls Poll() itself, so this loop drives the work as well as watching
    // it. It is tested before the clock, so work that is already finished passes without a sleep.
    const auto start = steady_clock::now();
    while (!done()) {
        if (steady_clock::now() - start > seconds(5)) return false;
        std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
}

// Listens on a free loopback port and does not call accept: the kernel completes handshakes for
// the queue by itself, which is enough for a connect to succeed. Once the destructor has closed
// the socket, the same port refuses connections.
struct Listener {
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd); }
    int fd;
    uint16_t port;
};

}  // namespace

TEST(PingProbe, TcpProbeCountsAcceptedAndRefusedAsAnswered) {
    std::string error;
    uint16_t closedPort = 0;
    {
        Listener listener;
        auto probe = PingProbe::Start("127.0.0.1", listener.port, PingProbe::Method::TcpConnect, error);
        ASSERT_TRUE(probe) << error;
        EXPECT_TRUE(PollUntil([&] { return probe->Poll() != PingProbe::State::Pending; }));
        EXPECT_EQ(probe->Poll(), PingProbe::State::Answered);
        // Kept for the second half: when the block ends the listener is gone, and the port is
        // known to have nobody behind it.
        closedPort = listener.port;
    }
    auto refused = PingProbe::Start("127.0.0.1", closedPort, PingProbe::Method::TcpConnect, error);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(PollUntil([&] { return refused->Poll() != PingProbe::State::Pending; }));
    // A refusal is sent by the host itself, so it proves the host can be reached just as an
    // accepted connection does.
    EXPECT_EQ(refused->Poll(), PingProbe::State::Answered);
}

TEST(PingProbe, IcmpEchoWhereTheKernelAllowsIt) {
    std::string error;
    auto probe = PingProbe::Start("127.0.0.1", 0, PingProbe::Method::IcmpEcho, error);
    // Whether a process may open an ICMP socket depends on system settings, so a failed start
    // skips the test and gives the error as the reason.
    if (!probe) GTEST_SKIP() << error;
    EXPECT_TRUE(PollUntil([&] { return probe->Poll() != PingProbe::State::Pending; }));
    EXPECT_EQ(probe->Poll(), PingProbe::State::Answered);
}

TEST(PingProbe, FallsBackAndRejectsNames) {
    std::string error;
    Listener listener;
    // No method is named here. The listener's port makes a TCP connect succeed too, so the probe
    // must be answered whichever method is used.
    auto probe = PingProbe::Start("127.0.0.1", listener.port, error);
    ASSERT_TRUE(probe) << error;
    EXPECT_TRUE(PollUntil([&] { return probe->Poll() == PingProbe::State::Answered; }));
    // Even a name that the system could resolve is turned down at the start, with the text quoted
    // in the error.
    EXPECT_FALSE(PingProbe::Start("localhost", listener.port, error));
    EXPECT_EQ(error, "\"localhost\" is not a numeric IP address");
    EXPECT_FALSE(PingProbe::Start("", listener.port, error));
}

TEST(HttpDownload, FetchesFollowsAndFails) {
    LoopbackHttpServer server("<Record><Value>7</Value></Record>");
    // One object serves all cases in turn, which also checks that it can start again after its
    // result has been taken.
    HttpDownload download;
    struct Case {
        const char* path;
        bool succeeded;
        const char* content;
        // The status is that of the last response, so /moved expects 200 and not 302. For /missing
        // the content stays empty, although the server sends "no such page" with its 404.
        long status;
    } cases[] = {
        {"/record.xml", true, "<Record><Value>7</Value></Record>", 200},
        {"/moved", true, "<Record><Value>7</Value></Record>", 200},
        {"/empty", true, "", 200},
        {"/missing", false, "", 404},
    };
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(download.Start(server.Url(c.path), error)) << error;
        EXPECT_TRUE(download.IsBusy());
        ASSERT_TRUE(PollUntil([&] { return download.Poll(); })) << c.path;
        // The Poll() that reports the end also clears the busy state, before the result is taken.
        EXPECT_FALSE(download.IsBusy());
        const HttpDownload::Result result = download.TakeResult();
        EXPECT_EQ(result.succeeded, c.succeeded) << c.path << " " << result.error;
        EXPECT_EQ(std::string(result.content.begin(), result.content.end()), c.content) << c.path;
        EXPECT_EQ(result.status, c.status) << c.path;
        EXPECT_FALSE(result.cancelled);
    }
}

TEST(HttpDownload, AResponseOverTheCapFails) {
    LoopbackHttpServer server(std::string(64, 'x'));
    HttpDownload download;
    for (const char* path : {"/record.xml", "/moved"}) {
        // The body has 64 bytes, so these caps sit on both sides of the limit: 64 passes because
        // the cap itself is allowed, 63 fails and leaves no partial content. The /moved round
        // shows that the cap also holds after a redirect.
        for (size_t cap : {size_t{63}, size_t{64}}) {
            download.maxResponseBytes = cap;
            std::string error;
            ASSERT_TRUE(download.Start(server.Url(path), error)) << error;
            ASSERT_TRUE(PollUntil([&] { return download.Poll(); }));
            const HttpDownload::Result result = download.TakeResult();
            EXPECT_EQ(result.succeeded, cap == 64) << path << " " << cap;
            EXPECT_EQ(result.content.size(), cap == 64 ? 64u : 0u) << path << " " << cap;
            EXPECT_EQ(result.error, cap == 63 ? "the response is larger than 63 bytes" : "") << path;
        }
    }
}

TEST(HttpDownload, AnHttpsTransferNeverRedirectsToPlainHttp) {
    // The scheme is compared without regard to case. A plain http transfer may move up to https,
    // but not the other way round.
    EXPECT_STREQ(HttpDownload::RedirectProtocols("https://example.org/a.xml"), "https");
    EXPECT_STREQ(HttpDownload::RedirectProtocols("HTTPS://example.org/a.xml"), "https");
    EXPECT_STREQ(HttpDownload::RedirectProtocols("http://example.org/a.xml"), "http,https");
}

TEST(HttpDownload, RefusesOtherSchemesAndReportsCancel) {
    LoopbackHttpServer server("body");
    HttpDownload download;
    std::string error;
    // A file address gets through Start() and fails only during the transfer, so the refusal shows
    // up in the result and not in the error text.
    ASSERT_TRUE(download.Start("file:///etc/hostname", error));
    ASSERT_TRUE(PollUntil([&] { return download.Poll(); }));
    EXPECT_FALSE(download.result().succeeded);
    EXPECT_TRUE(download.result().content.empty());

    // /slow keeps this transfer open, so the second Start() is sure to meet a running one.
    ASSERT_TRUE(download.Start(server.Url("/slow"), error));
    EXPECT_FALSE(download.Start(server.Url("/record.xml"), error));
    EXPECT_EQ(error, "a transfer is already running");
    download.Poll();
    download.Cancel();
    // Cancelling ends the transfer at the next Poll(), although the server has not answered yet.
    EXPECT_TRUE(download.Poll());
    EXPECT_TRUE(download.result().cancelled);
    server.Release();
    // Unlike the file address, an empty one is refused by Start() itself.
    EXPECT_FALSE(download.Start("", error));
}

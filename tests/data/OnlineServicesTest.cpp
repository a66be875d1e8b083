#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "data/DownloadFrequency.h"
#include "data/Downloader.h"
#include "data/InternetMonitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "tests/data/LoopbackHttpServer.h"

using State = DownloadFrequency::eDownloadFrequencyState;

namespace {

// Counts the requests and reports no outcome, so the test itself decides when to call
// OnDownloadSuccess() or OnDownloadFailure().
struct CountingDownloader : iDownloaderInterface {
    int attempts = 0;
    void AttemptDownload() override { ++attempts; }
};

// A TCP listener on loopback; with `full` its accept queue is filled so that further
// connection attempts stay unanswered.
struct ProbeTarget {
    explicit ProbeTarget(bool full = false) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd, full ? 0 : 64);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // A backlog of 0 still leaves room for a connection, so several are made to use it up.
        // They are non-blocking because those beyond the queue's room get no answer and would hang
        // the constructor.
        for (int i = 0; full && i < 4; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(c, reinterpret_cast<sockaddr*>(&address), sizeof address);
            fillers.push_back(c);
        }
        // Gives the handshakes time to finish, so the queue is full before a test starts its
        // probe.
        if (full) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~ProbeTarget() {
        for (int c : fillers) ::close(c);
        ::close(fd);
    }
    int fd;
    uint16_t port;
    std::vector<int> fillers;
};

// The smallest record that the XML mapping can read: XmlName is its root element and Fields()
// names its one child, which is why errors speak of Record/Value.
struct Record {
    static constexpr const char* XmlName = "Record";
    int Value = 0;
    template <class V>
    void Fields(V& v) {
        v("Value", Value);
    }
};

class OnlineServicesTest : public ::testing::Test {
protected:
    // rt is declared before scope, so it exists when the scope is entered and outlives it on
    // destruction.
    OnlineServicesTest() : rt({.name = "t", .echoLog = false}), scope(rt) {}

    InternetMonitor* AddMonitor(const std::string& address, uint16_t port) {
        auto* go = platform::GameObject::Create("Monitor");
        auto* monitor = go->AddComponent<InternetMonitor>();
        // The address and port are set before the first Step(), so the first frame already sees
        // them.
        monitor->mPingAddress = address;
        monitor->mProbePort = port;
        // The handlers write to events, which is declared before mSubscriptions and so is
        // destroyed after it.
        mSubscriptions.push_back(monitor->InternetIsUp.Add([this] { events += "U"; }));
        mSubscriptions.push_back(monitor->InternetIsDown.Add([this] { events += "D"; }));
        return monitor;
    }
    // Steps simulated frames; while a probe or a transfer is in flight, real time passes too.
    void StepSeconds(double seconds, const std::function<bool()>& busy = {}) {
        // Counts on 90 frames to a simulated second. Adding 0.5 rounds to the nearest frame: 19.9
        // s is meant to be 1791 frames, and a product slightly below that would otherwise be cut
        // to 1790.
        const int frames = static_cast<int>(seconds * 90 + 0.5);
        for (int i = 0; i < frames; ++i) {
            rt.Step();
            // These steps come on top of the frames asked for, so a test that passes busy may run
            // for somewhat more simulated time. The limit of 2000 waits per frame keeps work that
            // never ends from hanging the test.
            for (int wait = 0; busy && busy() && wait < 2000; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                rt.Step();
            }
        }
    }

    platform::Runtime rt;
    platform::Runtime::Scope scope;
    std::string events;
    std::vector<platform::Subscription> mSubscriptions;
};

}  // namespace

TEST(DownloadFrequency, FailuresRetryEveryInitialIntervalSuccessSwitchesToTheLongOne) {
    CountingDownloader downloader;
    DownloadFrequency frequency(downloader, 60, 3600);
    frequency.Update(0.1f);
    EXPECT_EQ(downloader.attempts, 1) << "the first request goes out at once";
    EXPECT_EQ(frequency.State(), State::InitialDownloadNotYetDue);
    frequency.OnDownloadFailure();  // not yet due: the normal interval follows
    EXPECT_EQ(frequency.State(), State::InitialDownloadNotYetDue);
    // 119 steps of 0.5 s make 59.5 s, just short of the interval. Halves are exact in binary, so
    // no rounding error builds up.
    for (int i = 0; i < 119; ++i) frequency.Update(0.5f);
    EXPECT_EQ(downloader.attempts, 1);
    frequency.Update(0.5f);  // 60 s: due
    frequency.Update(0.5f);  // makes the request
    EXPECT_EQ(downloader.attempts, 2);

    frequency.OnDownloadSuccess();
    EXPECT_EQ(frequency.State(), State::SubsequentDownloadNotYetDue);
    // After a success the long interval applies: 3599 s bring no request. Of the two updates that
    // follow, one reaches the hour and the next makes the request.
    for (int i = 0; i < 3599; ++i) frequency.Update(1.0f);
    EXPECT_EQ(downloader.attempts, 2);
    frequency.Update(1.0f);
    frequency.Update(1.0f);
    EXPECT_EQ(downloader.attempts, 3);
}

TEST(DownloadFrequency, UnexpectedStatesAreLoggedAndRecovered) {
    platform::Runtime rt({.echoLog = false});
    platform::Runtime::Scope scope(rt);
    CountingDownloader downloader;
    DownloadFrequency frequency(downloader, 60, 3600);
    // Before the first Update() no request has gone out, so a failure makes no sense here. It is
    // logged and the state stays as it was.
    frequency.OnDownloadFailure();  // in InitialDownloadMakeRequest
    EXPECT_TRUE(rt.GetLog().Contains(platform::LogLevel::Error,
                                     "DownloadFrequency object is in an unexpected state (InitialDownloadMakeRequest) "
                                     "for OnDownloadFailure()"));
    EXPECT_EQ(frequency.State(), State::InitialDownloadMakeRequest);

    struct Case {
        State from;
        State after;
    } cases[] = {{State::InitialDownloadFailed, State::InitialDownloadNotYetDue},
                 {State::InitialDownloadSucceeded, State::SubsequentDownloadNotYetDue},
                 {State::SubsequentDownloadFailed, State::SubsequentDownloadNotYetDue},
                 {State::SubsequentDownloadSucceeded, State::SubsequentDownloadNotYetDue},
                 {static_cast<State>(42), State::SubsequentDownloadFailed}};
    for (const Case& c : cases) {
        frequency.ForceState(c.from);
        // With zero elapsed time no interval can run out, so the change of state comes from the
        // recovery alone.
        frequency.Update(0);
        EXPECT_EQ(frequency.State(), c.after) << static_cast<int>(c.from);
    }
    EXPECT_TRUE(rt.GetLog().Contains(platform::LogLevel::Error, "DownloadFrequency in unexpected state! FIX ME!!!"));
    frequency.ForceState(State::SubsequentDownloadMakeRequest);
    // Also unexpected, but here the success is logged and still accepted: the state moves on to
    // the long wait.
    frequency.OnDownloadSuccess();
    EXPECT_EQ(frequency.State(), State::SubsequentDownloadNotYetDue);
    EXPECT_TRUE(rt.GetLog().Contains(platform::LogLevel::Error,
                                     "DownloadFrequency object is in an unexpected state "
                                     "(SubsequentDownloadMakeRequest) for OnDownloadSuccess()"));
    // ForceState() only sets the state. No Update() ran while a request was due, so nothing was
    // asked for.
    EXPECT_EQ(downloader.attempts, 0);
}

TEST_F(OnlineServicesTest, WithoutAnAddressTheInternetIsDownOnce) {
    InternetMonitor* monitor = AddMonitor("", 0);
    // Forty seconds cover more than two probe intervals of 15 s, yet the event comes once because
    // the status does not change again.
    StepSeconds(40);
    EXPECT_EQ(events, "D");
    EXPECT_EQ(monitor->InternetStatus, eInternetStatus::INTERNET_DOWN);
    EXPECT_FALSE(monitor->IsProbing());
}

TEST_F(OnlineServicesTest, AnsweringHostIsUpOnceAndProbedEveryInterval) {
    ProbeTarget target;
    InternetMonitor* monitor = AddMonitor("127.0.0.1", target.port);
    StepSeconds(0.1, [&] { return monitor->IsProbing(); });
    EXPECT_EQ(events, "U");
    EXPECT_EQ(monitor->InternetStatus, eInternetStatus::INTERNET_UP);
    // Stops half a second before the 15 s interval ends; the next call then crosses it.
    StepSeconds(14.5);
    EXPECT_FALSE(monitor->IsProbing()) << "the next probe waits for the interval";
    StepSeconds(1, [&] { return monitor->IsProbing(); });
    // The second probe was answered too, but an unchanged status raises no new event.
    EXPECT_EQ(events, "U");
}

TEST_F(OnlineServicesTest, UnansweredProbeCountsAsDownAfterTheWaitingTime) {
    {
        std::string error;
        // A full TCP queue means nothing to an ICMP echo, so the test makes sense only where the
        // monitor has to probe by TCP. The block ends this trial probe before the real one starts.
        if (auto icmp = PingProbe::Start("127.0.0.1", 0, PingProbe::Method::IcmpEcho, error))
            GTEST_SKIP() << "ICMP echo is allowed here; loopback always answers it";
    }
    ProbeTarget target(/*full=*/true);
    InternetMonitor* monitor = AddMonitor("127.0.0.1", target.port);
    // No busy condition is passed, because the probe is meant to stay open and waiting for it
    // would only cost real time. 19.9 s is just inside the 20 s waiting time.
    StepSeconds(19.9);
    EXPECT_TRUE(monitor->IsProbing());
    EXPECT_EQ(events, "");
    StepSeconds(0.2);
    EXPECT_EQ(events, "D");
    EXPECT_FALSE(monitor->IsProbing());
    // The time-out came at 20 s, so the next probe is due at 35 s. This step ends at 34.9 s and
    // the one after it at 35.2 s.
    StepSeconds(14.8);
    EXPECT_FALSE(monitor->IsProbing());
    StepSeconds(0.3);
    EXPECT_TRUE(monitor->IsProbing()) << "the next probe starts 15 s after the time-out";
}

TEST_F(OnlineServicesTest, DownloaderFetchesAndParsesOnceTheInternetIsUp) {
    ProbeTarget target;
    // The declaration and the comment before the root element check that the parser gets past
    // both.
    LoopbackHttpServer server("<?xml version=\"1.0\"?><!-- fetched --><Record><Value>7</Value></Record>");
    InternetMonitor* monitor = AddMonitor("127.0.0.1", target.port);
    auto* downloader = platform::GameObject::Create("Downloader")->AddComponent<Downloader>();
    downloader->SetURL(server.Url("/record.xml"));
    std::string seen;
    auto a = downloader->DataRequested.Add([&] { seen += "R"; });
    auto b = downloader->DataDownloaded.Add([&] { seen += "D"; });
    auto c = downloader->DataRequestFailed.Add([&] { seen += "F"; });

    // Both conditions are needed: the download starts only after the probe is answered, and each
    // of them needs real time.
    StepSeconds(1, [&] { return monitor->IsProbing() || downloader->IsBusy(); });
    EXPECT_TRUE(downloader->InternetIsUp());
    // One request followed by one finished download, with no failure in between.
    EXPECT_EQ(seen, "RD");
    EXPECT_EQ(downloader->Frequency()->State(), State::SubsequentDownloadNotYetDue);
    // Parsing uses up the content, so a second call finds nothing, while IsReady() stays true
    // after a good parse.
    const auto record = downloader->ParseDownloadIfAvailable<Record>();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->Value, 7);
    EXPECT_TRUE(downloader->IsReady());
    EXPECT_FALSE(downloader->ParseDownloadIfAvailable<Record>().has_value()) << "the content was used";
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(OnlineServicesTest, FailingDownloadAsksAgainEveryMinute) {
    ProbeTarget target;
    LoopbackHttpServer server("unused");
    InternetMonitor* monitor = AddMonitor("127.0.0.1", target.port);
    auto* downloader = platform::GameObject::Create("Downloader")->AddComponent<Downloader>();
    downloader->SetURL(server.Url("/missing"));
    int requested = 0;
    auto a = downloader->DataRequested.Add([&] { ++requested; });
    // 130 s lies well between the third request at 120 s and the fourth at 180 s, so the extra
    // steps during transfers do not alter the count.
    StepSeconds(130, [&] { return monitor->IsProbing() || downloader->IsBusy(); });
    EXPECT_EQ(requested, 3);  // at 0, 60 and 120 s
    EXPECT_EQ(server.requests(), 3);
    EXPECT_FALSE(downloader->IsReady());

    downloader->SetURL("");
    // From 130 s, another 61 s passes the attempt due at 180 s, which finds no address and logs an
    // error.
    StepSeconds(61);
    EXPECT_TRUE(rt.GetLog().Contains(platform::LogLevel::Error, "Downloader Exception: no address to download"));
}

TEST_F(OnlineServicesTest, BrokenDownloadIsReportedAndKept) {
    ProbeTarget target;
    // Well-formed XML with text where a number belongs: the download itself succeeds and only the
    // parsing fails. The error names the address, the path to the element and the text found.
    LoopbackHttpServer server("<Record><Value>seven</Value></Record>");
    InternetMonitor* monitor = AddMonitor("127.0.0.1", target.port);
    auto* downloader = platform::GameObject::Create("Downloader")->AddComponent<Downloader>();
    downloader->SetURL(server.Url("/record.xml"));
    StepSeconds(1, [&] { return monitor->IsProbing() || downloader->IsBusy(); });
    EXPECT_FALSE(downloader->ParseDownloadIfAvailable<Record>().has_value());
    EXPECT_TRUE(rt.GetLog().Contains(platform::LogLevel::Error,
                                     "Downloader: " + server.Url("/record.xml") +
                                         ": Record/Value: \"seven\" is not an integer in range"));
    EXPECT_FALSE(downloader->IsReady());
}

// The page server against what another site or a flood can do: names it does not answer to,
// bursts of upgrades, pages that sit quiet, and connections that never finish their request.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "app/web/WebServer.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

struct Server {
    cabin::web::WebServer web;
    explicit Server(cabin::web::WebServerOptions options = {}) : web(std::move(options)) {
        std::string error;
        EXPECT_TRUE(web.Start(error)) << error;
    }
    uint16_t port() const { return web.port(); }
};

http::status Get(uint16_t port, const std::string& host) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    stream.expires_after(10s);
    http::request<http::empty_body> request(http::verb::get, "/", 11);
    request.set(http::field::host, host);
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return response.result();
}

// A live channel opened with the given Host and Origin; throws when the server refuses it.
struct Live {
    asio::io_context io;
    websocket::stream<tcp::socket> ws{io};
    Live(uint16_t port, const std::string& host) {
        ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        ws.set_option(websocket::stream_base::decorator(
            [host](websocket::request_type& r) { r.set(http::field::origin, "http://" + host); }));
        ws.handshake(host, "/live");
    }
};

template <class F>
bool Eventually(F condition) {
    for (int i = 0; i < 400; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

}  // namespace

TEST(WebServerAttack, AnswersOnlyToItsOwnNames) {
    Server server;
    const std::string port = std::to_string(server.port());
    for (const std::string& host : {"127.0.0.1:" + port, "localhost:" + port, "LOCALHOST:" + port, std::string("127.0.0.1")})
        EXPECT_EQ(Get(server.port(), host), http::status::ok) << host;
    for (const std::string& host : {"evil.example:" + port, std::string("evil.example"), "127.0.0.1:1" + port, "127.0.0.1.evil.example:" + port,
                                   std::string("")})
        EXPECT_EQ(Get(server.port(), host), http::status::misdirected_request) << host;
    // A rebound name with a matching Origin takes no live channel, so no control of the game.
    EXPECT_THROW(Live(server.port(), "evil.example:" + port), beast::system_error);
    EXPECT_NO_THROW(Live(server.port(), "127.0.0.1:" + port));
}

// A burst under the connection cap is answered in full (8 open, the rest 503); one far over it,
// 1,000 at once, still opens no more than 8, the rest refused or closed unanswered.
TEST(WebServerAttack, ABurstOfUpgradesOpensNoMoreThanTheCap) {
    // Room for the test's own sockets beside the server's.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_cur < 1400 && limit.rlim_max >= 1400) {
        limit.rlim_cur = 1400;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    const int big = limit.rlim_cur >= 1400 ? 1000 : static_cast<int>(limit.rlim_cur) - 200;
    for (const int burst : {60, big}) {
        SCOPED_TRACE(burst);
        Server server;
        const std::string host = "127.0.0.1:" + std::to_string(server.port());
        asio::io_context io;
        std::vector<std::unique_ptr<tcp::socket>> sockets;
        const std::string upgrade = "GET /live HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host +
                                    "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
        for (int i = 0; i < burst; ++i) {
            auto s = std::make_unique<tcp::socket>(io);
            s->connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));
            sockets.push_back(std::move(s));
        }
        for (auto& s : sockets) {
            beast::error_code ec;  // a connection over the cap may be closed already
            asio::write(*s, asio::buffer(upgrade), ec);
        }
        int opened = 0, refused = 0, closed = 0;
        for (auto& s : sockets) {
            asio::streambuf reply;
            beast::error_code ec;
            asio::read_until(*s, reply, "\r\n", ec);
            std::string status(asio::buffers_begin(reply.data()), asio::buffers_end(reply.data()));
            opened += status.rfind("HTTP/1.1 101", 0) == 0;
            refused += status.rfind("HTTP/1.1 503", 0) == 0;
            closed += status.empty();
        }
        EXPECT_EQ(opened, 8);
        EXPECT_EQ(opened + refused + closed, burst);
        if (burst == 60) {
            EXPECT_EQ(refused, 52);
        }
        EXPECT_TRUE(Eventually([&] { return server.web.openPages() == 8; }));
    }
}

TEST(WebServerAttack, AQuietWatcherGivesItsPlaceToANewPage) {
    cabin::web::WebServerOptions options;
    options.maxPages = 2;
    options.quietWatcher = 100ms;
    Server server(options);
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    Live controller(server.port(), host);
    Live watcher(server.port(), host);
    ASSERT_TRUE(Eventually([&] { return server.web.openPages() == 2; }));
    std::this_thread::sleep_for(200ms);
    EXPECT_NO_THROW(Live(server.port(), host)) << "the quiet watcher makes room";
    // The controller is never the one to go, however quiet.
    std::this_thread::sleep_for(200ms);
    beast::error_code ec;
    controller.ws.write(asio::buffer(std::string(R"({"t":"resync"})")), ec);
    EXPECT_FALSE(ec) << ec.message();
}

TEST(WebServerAttack, ConnectionsThatNeverFinishTheirRequestDoNotShutThePageOut) {
    Server server;
    asio::io_context io;
    std::vector<std::unique_ptr<tcp::socket>> slow;
    for (int i = 0; i < 300; ++i) {
        auto s = std::make_unique<tcp::socket>(io);
        s->connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));
        asio::write(*s, asio::buffer(std::string("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ")));
        slow.push_back(std::move(s));
    }
    EXPECT_EQ(Get(server.port(), "127.0.0.1:" + std::to_string(server.port())), http::status::ok);
}

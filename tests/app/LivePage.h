// A page's end of a device's live channel (the web server's WebSocket), for tests that play a
// page: sends messages and collects what the device sends, without blocking the test's thread.
#pragma once

#include <string>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

namespace web_test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using nlohmann::json;

class Page {
public:
    explicit Page(uint16_t port, std::string origin = "") : mSocket(mIo) {
        asio::ip::tcp::resolver resolver(mIo);
        asio::connect(mSocket.next_layer(), resolver.resolve("127.0.0.1", std::to_string(port)));
        const std::string host = "127.0.0.1:" + std::to_string(port);
        if (origin.empty()) origin = "http://" + host;
        mSocket.set_option(websocket::stream_base::decorator(
            [origin](websocket::request_type& request) { request.set(http::field::origin, origin); }));
        mSocket.handshake(host, "/live");
    }
    void Send(const std::string& text) {
        beast::error_code ec;
        mSocket.write(asio::buffer(text), ec);
    }
    void Send(const json& message) { Send(message.dump()); }
    // Runs whatever has arrived; one read is always waiting, so the stream's own buffer is drained too.
    const std::vector<json>& Messages() {
        StartRead();
        mIo.restart();
        mIo.poll();
        return mMessages;
    }
    bool Closed() {
        Messages();
        return mClosed;
    }
    std::string Role() {
        std::string role;
        for (auto& m : Messages())
            if (m["t"] == "role") role = m["role"];
        return role;
    }

private:
    void StartRead() {
        if (mReading || mClosed) return;
        mReading = true;
        mSocket.async_read(mBuffer, [this](beast::error_code ec, size_t) {
            mReading = false;
            if (ec) {
                mClosed = true;
                return;
            }
            mMessages.push_back(json::parse(beast::buffers_to_string(mBuffer.data())));
            mBuffer.consume(mBuffer.size());
            StartRead();
        });
    }

    asio::io_context mIo;
    websocket::stream<asio::ip::tcp::socket> mSocket;
    beast::flat_buffer mBuffer;
    std::vector<json> mMessages;
    bool mReading = false;
    bool mClosed = false;
};

}  // namespace web_test

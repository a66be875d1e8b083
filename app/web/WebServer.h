// WebServer: the HTTP side of a device's web page, on a thread of its own. It serves the page's
// files (built into the binary) and one live channel per open page (a WebSocket at /live).
// The first page to open controls; the others watch, and the oldest watcher takes over when the
// controlling page goes. Pages' messages are size-capped and queued for the device's frame;
// what the device publishes is sent to every page. Everything but the constructor is
// thread-safe.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cabin::web {

struct WebServerOptions {
    std::string bind = "127.0.0.1";  // loopback unless told otherwise
    uint16_t port = 0;                // 0: any free port
    size_t maxMessageBytes = 4096;    // a page's message; bigger ones close its channel
    size_t maxPages = 8;              // open live channels and handshakes; more are refused
    // A watching page that has said nothing for this long gives its place to a page that asks.
    std::chrono::milliseconds quietWatcher{30000};
    size_t maxQueuedMessages = 256;   // per page, to the device; a page past it is dropped
};

struct PageMessage {
    uint64_t page = 0;
    bool controlling = false;
    std::string text;
};

class WebServer {
public:
    explicit WebServer(WebServerOptions options);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Binds and starts serving; false with `error` (naming the cause) when it cannot bind.
    bool Start(std::string& error);
    uint16_t port() const;
    const std::string& bindAddress() const;

    // The device's current view (for pages that open later) and what changed since the last
    // one (sent to every open page; empty: nothing to send).
    void Publish(std::string full, std::string diff);
    // A message for the pages open now, not kept for later ones (a haptic pulse, a sound).
    void Send(std::string text);
    // A scene stream message (web/common/README.md), sent to every open page as it is.
    void PublishScene(std::string message);
    // True once after a page opened or asked for the whole scene: the next scene message
    // should be a snapshot.
    bool TakeSceneWanted();
    // A status line every page shows (who plays the Director); kept for pages that open later.
    void SetStatus(std::string statusMessage);
    // The pages' messages since the last call, in arrival order.
    std::vector<PageMessage> Take();
    size_t openPages() const;

    struct Impl;  // the server thread's state (WebServer.cpp)

private:
    std::unique_ptr<Impl> mImpl;
};

}  // namespace cabin::web

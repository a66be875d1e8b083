/*
 * Serves the built-in web files over HTTP and keeps a WebSocket channel to each open page, with
 * one background thread running the sockets. A socket goes from Accept through Admit to an
 * HttpConnection, which answers requests in turn until an upgrade at /live hands the socket to a
 * LiveChannel. Text for the pages is posted to that thread and broadcast; text from them waits in
 * an inbox under the mutex until Take collects it. One page at a time is the controller, and the
 * role passes on when that page closes.
 */
#include "app/web/WebServer.h"

#include <ifaddrs.h>
#include <netdb.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "app/web/WebAssets.h"

namespace cabin::web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {
constexpr size_t cMaxRequestHeader = 8 * 1024;
// Read sets this deadline once per request, so it covers the wait, the request itself and the
// reply to it.
constexpr auto cIdleHttpTimeout = std::chrono::seconds(30);
// Connections are capped well below the descriptor limit, so the game's own files always open.
constexpr size_t cMaxHttpConnections = 128;
constexpr auto cAcceptBackoff = std::chrono::milliseconds(100);

class LiveChannel;
class HttpConnection;

// A quarter of the descriptor limit, held between 8 and 128: a limit of 256 gives 64, 1024 gives
// 128 and 20 gives 8. With no known or finite limit the maximum applies.
size_t HttpConnectionCap() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return cMaxHttpConnections;
    return std::clamp<size_t>(static_cast<size_t>(limit.rlim_cur) / 4, 8, cMaxHttpConnections);
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The names a page may reach this server by: its bind address, loopback, the machine's names
// and, when it listens everywhere, every address of the machine. Anything else in a request's
// Host is a name someone else pointed at us (DNS rebinding).
std::set<std::string> HostsWeAnswerAs(const asio::ip::address& bound) {
    // Names are stored as a Host header spells them, in lower case and with IPv6 in brackets,
    // because HostIsOurs compares plain text. Start builds the set before the server's thread
    // exists, so Handle can read it without a lock.
    std::set<std::string> hosts = {"localhost", "127.0.0.1", "[::1]"};
    auto add = [&](const asio::ip::address& a) {
        hosts.insert(a.is_v6() ? "[" + Lower(a.to_string()) + "]" : a.to_string());
    };
    if (!bound.is_unspecified()) add(bound);
    char name[256] = {};
    // The last byte stays zero, since gethostname may leave a cut-off name without a terminator.
    if (::gethostname(name, sizeof name - 1) == 0 && name[0]) {
        hosts.insert(Lower(name));
        hosts.insert(Lower(name) + ".local");
    }
    if (bound.is_unspecified()) {
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) == 0) {
            for (ifaddrs* i = list; i; i = i->ifa_next) {
                // An interface may be listed with no address at all, so the pointer is tested
                // before its family is read.
                if (!i->ifa_addr || (i->ifa_addr->sa_family != AF_INET && i->ifa_addr->sa_family != AF_INET6)) continue;
                char text[NI_MAXHOST] = {};
                const socklen_t size = i->ifa_addr->sa_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
                if (::getnameinfo(i->ifa_addr, size, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) continue;
                std::string address = text;
                // A link-local address comes with its interface, as in "fe80::1%eth0"; the part
                // from the percent sign on is cut, as it would not parse to the plain address
                // wanted here.
                if (auto scope = address.find('%'); scope != std::string::npos) address.resize(scope);
                beast::error_code ec;
                const auto parsed = asio::ip::make_address(address, ec);
                if (!ec) add(parsed);
            }
            ::freeifaddrs(list);
        }
    }
    return hosts;
}

// "name", "name:port", "[v6]" or "[v6]:port": true when the name is ours and the port, if given, too.
bool HostIsOurs(std::string_view host, const std::set<std::string>& ours, uint16_t port) {
    // For "[::1]:8080" the bracket closes at index 4, the port text is "8080" and the name is cut
    // to "[::1]". The bracketed form is handled first because its own colons would otherwise be
    // taken for the port's.
    std::string name = Lower(host), given;
    if (!name.empty() && name.front() == '[') {
        const auto close = name.find(']');
        if (close == std::string::npos) return false;
        if (close + 1 < name.size()) {
            if (name[close + 1] != ':') return false;
            given = name.substr(close + 2);
        }
        name.resize(close + 1);
    } else if (const auto colon = name.find(':'); colon != std::string::npos) {
        given = name.substr(colon + 1);
        name.resize(colon);
    }
    // A Host without a port passes this test, and the name alone decides.
    if (!given.empty() && given != std::to_string(port)) return false;
    return ours.count(name) > 0;
}

// A page is its folder's index.html; "/" is the Director's.
std::string PageFile(std::string_view target) {
    if (target.empty() || target == "/") return "/director/index.html";
    std::string file(target);
    if (file.back() == '/') return file + "index.html";
    // Only a dot after the last slash counts as a file extension: "/director" becomes
    // "/director/index.html", "/v1.2/page" becomes "/v1.2/page/index.html", and "/lib/a.js" stays
    // as it is.
    if (file.find('.', file.rfind('/')) == std::string::npos) return file + "/index.html";
    return file;
}
}  // namespace

// Everything here runs on the server's thread, except the members under `mutex`.
struct WebServer::Impl {
    WebServerOptions options;
    // Declared before the loop: connections still in it unlist themselves as it is destroyed.
    std::map<uint64_t, std::weak_ptr<HttpConnection>> connections;  // oldest first
    // Ids only grow, which is what makes the map's order the order of arrival that Admit relies
    // on.
    uint64_t nextConnection = 1;
    size_t connectionCap = HttpConnectionCap();
    size_t upgrading = 0;  // live channels in their handshake: they count against the page cap
    std::set<std::string> hosts;
    asio::io_context io{1};
    asio::steady_timer acceptBackoff{io};
    tcp::acceptor acceptor{io};
    std::thread thread;
    // Written in Start before the thread is created, and only read after that.
    uint16_t boundPort = 0;

    // Server thread only.
    std::map<uint64_t, std::weak_ptr<LiveChannel>> pages;
    uint64_t nextPage = 1;
    // Zero means that nobody controls; page ids start at 1, so it cannot be mistaken for a page.
    uint64_t controller = 0;
    // The latest view and status, kept to greet pages that open later. The strings are immutable
    // and shared, so one copy serves every outbox.
    std::shared_ptr<const std::string> full, status;

    // Shared with the device's thread.
    mutable std::mutex mutex;
    std::vector<PageMessage> inbox;
    // Messages per page since the last Take, which Deliver holds against maxQueuedMessages.
    std::map<uint64_t, size_t> queued;
    // Mirrors the size of pages for the device's thread, which must not touch the map itself.
    size_t open = 0;
    bool sceneWanted = false;

    void Accept();
    void Admit(tcp::socket socket);
    bool MakeRoomForAPage();
    void Opened(const std::shared_ptr<LiveChannel>& page);
    void Closed(uint64_t id);
    void Broadcast(const std::shared_ptr<const std::string>& text);
    void Deliver(uint64_t id, std::string text);
    std::shared_ptr<const std::string> RoleMessage(uint64_t id) const {
        return std::make_shared<const std::string>(std::string(R"({"t":"role","role":")") +
                                                   (id == controller ? "control" : "watch") + "\"}");
    }
};

namespace {

// A live page's WebSocket. The server holds it weakly; the handlers of pending reads and writes
// own it, so it goes away by itself when the last of them has run. Messages leave through an
// outbox whose front is the one being written.
class LiveChannel : public std::enable_shared_from_this<LiveChannel> {
public:
    LiveChannel(WebServer::Impl* server, tcp::socket socket, uint64_t id)
        : mServer(server), mSocket(std::move(socket)), mId(id) {}

    uint64_t id() const { return mId; }
    std::chrono::steady_clock::time_point lastHeard() const { return mLastHeard; }

    void Open(http::request<http::empty_body> request) {
        mSocket.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        // A longer message makes the read fail, which ends the channel.
        mSocket.read_message_max(mServer->options.maxMessageBytes);
        // Counted from here until the handshake ends either way. Without it, several pages shaking
        // hands at once could each pass the page cap in Handle.
        ++mServer->upgrading;
        mSocket.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            --self->mServer->upgrading;
            if (ec) return;
            self->mLastHeard = std::chrono::steady_clock::now();
            // Opened comes before the first Read, so the page is listed and has its role by the
            // time Deliver sees a message from it.
            self->mServer->Opened(self);
            self->Read();
        });
    }

    void Send(std::shared_ptr<const std::string> text) {
        if (mClosing) return;
        // A page that cannot keep up is closed; on reconnecting it gets the whole view again.
        if (mOutbox.size() >= 64) {
            Close();
            return;
        }
        mOutbox.push_back(std::move(text));
        // A size of 1 means nothing was being written. Otherwise the write under way picks this
        // message up when it finishes.
        if (mOutbox.size() == 1) Write();
    }

    void Close() {
        if (mClosing) return;
        mClosing = true;
        // The stream takes one write at a time: a message on its way goes out first.
        if (mOutbox.empty()) SendClose();
        else mOutbox.resize(1);
    }

private:
    void SendClose() {
        mSocket.async_close(websocket::close_code::policy_error, [self = shared_from_this()](beast::error_code) {});
    }

    void Read() {
        mSocket.async_read(mBuffer, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                // Errors, a close from the page and our own close all end up here. If
                // MakeRoomForAPage has already removed the id, Closed does nothing.
                self->mServer->Closed(self->mId);
                return;
            }
            self->mLastHeard = std::chrono::steady_clock::now();
            if (self->mSocket.got_text())
                self->mServer->Deliver(self->mId, beast::buffers_to_string(self->mBuffer.data()));
            // Without this the next message would be appended to the one just delivered.
            self->mBuffer.consume(self->mBuffer.size());
            self->Read();
        });
    }

    void Write() {
        mSocket.text(true);
        // The buffer only points into the string, so the message stays at the front until the
        // handler pops it. After a failed write it stays there too, which keeps Send from starting
        // another write; the read loop reports the page as closed.
        mSocket.async_write(asio::buffer(*mOutbox.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return;
            self->mOutbox.pop_front();
            if (self->mClosing) self->SendClose();
            else if (!self->mOutbox.empty()) self->Write();
        });
    }

    WebServer::Impl* mServer;
    websocket::stream<beast::tcp_stream> mSocket;
    beast::flat_buffer mBuffer;
    std::deque<std::shared_ptr<const std::string>> mOutbox;
    uint64_t mId;
    bool mClosing = false;
    std::chrono::steady_clock::time_point mLastHeard = std::chrono::steady_clock::now();
};

// One HTTP connection: files by GET, or the upgrade to a live channel.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(WebServer::Impl* server, tcp::socket socket, uint64_t id)
        : mServer(server), mStream(std::move(socket)), mId(id) {}
    // Connections list themselves weakly and are removed here, so the map must still exist
    // whenever one is destroyed, including when the io_context drops its handlers.
    ~HttpConnection() { mServer->connections.erase(mId); }

    // Ends a connection still waiting for its request: it has had its turn.
    bool DropIfWaiting() {
        // Only a connection inside Read may go; one that is sending a reply is left to finish.
        // Closing the socket makes the pending read fail, and its handler then releases the
        // connection.
        if (!mWaiting) return false;
        beast::error_code ignored;
        mStream.socket().close(ignored);
        return true;
    }

    void Read() {
        mWaiting = true;
        // A parser takes one message, so each request gets a new one. The buffer is kept, as it
        // may already hold the start of the next request.
        mParser.emplace();
        mParser->header_limit(cMaxRequestHeader);
        // Requests carry no body here; one that announces a body fails to parse and ends the
        // connection.
        mParser->body_limit(0);
        mStream.expires_after(cIdleHttpTimeout);
        http::async_read(mStream, mBuffer, *mParser, [self = shared_from_this()](beast::error_code ec, size_t) {
            self->mWaiting = false;
            if (ec) {
                beast::error_code ignored;
                self->mStream.socket().shutdown(tcp::socket::shutdown_send, ignored);
                return;
            }
            self->Handle(self->mParser->release());
        });
    }

private:
    static bool SameOrigin(const http::request<http::empty_body>& request) {
        // A browser names the page's origin; refuse pages of other sites, which a phone's
        // browser may have open too.
        auto origin = request.find(http::field::origin);
        // Browsers send an Origin with a WebSocket handshake; a client that sends none is not held
        // to this rule.
        if (origin == request.end()) return true;
        auto host = request.find(http::field::host);
        if (host == request.end()) return false;
        const std::string expected = "http://" + std::string(host->value());
        return origin->value() == expected;
    }

    // The order matters: the host name is checked before anything is served or upgraded, and
    // upgrades are settled before the method test, since they arrive as GET too.
    void Handle(http::request<http::empty_body> request) {
        auto host = request.find(http::field::host);
        if (host == request.end() || !HostIsOurs(std::string_view(host->value().data(), host->value().size()), mServer->hosts,
                                                 mServer->boundPort))
            return Reply(request, http::status::misdirected_request, "This server does not answer to that host name\n");
        if (websocket::is_upgrade(request)) {
            if (request.target() != "/live" || !SameOrigin(request)) return Reply(request, http::status::forbidden, "Forbidden\n");
            // Handshakes under way count as pages. A watcher is sent off only when the cap is
            // reached, and the request is refused if none has been quiet long enough.
            if (mServer->pages.size() + mServer->upgrading >= mServer->options.maxPages && !mServer->MakeRoomForAPage())
                return Reply(request, http::status::service_unavailable, "Too many pages are open\n");
            // The WebSocket stream has its own timeouts; the HTTP deadline left running would cut
            // the live channel off.
            mStream.expires_never();
            // The socket moves to the channel. This connection starts no further read, so it ends
            // with the current handler and frees its place under connectionCap.
            auto page = std::make_shared<LiveChannel>(mServer, mStream.release_socket(), mServer->nextPage++);
            page->Open(std::move(request));
            return;
        }
        if (request.method() != http::verb::get && request.method() != http::verb::head)
            return Reply(request, http::status::method_not_allowed, "Only GET\n");
        std::string_view target(request.target().data(), request.target().size());
        // A query plays no part in finding the file: "/director/?x=1" is looked up as
        // "/director/".
        if (auto q = target.find('?'); q != std::string_view::npos) target = target.substr(0, q);
        const WebAsset* asset = FindWebAsset(PageFile(target));
        if (!asset) return Reply(request, http::status::not_found, "Not found\n");
        Reply(request, http::status::ok, std::string(asset->body), asset->contentType);
    }

    void Reply(const http::request<http::empty_body>& request, http::status status, std::string body,
               std::string_view type = "text/plain; charset=utf-8") {
        // Held by the handler as well, because the write refers to the response until it
        // completes.
        auto response = std::make_shared<http::response<http::string_body>>(status, request.version());
        response->set(http::field::server, "cabin");
        response->set(http::field::content_type, beast::string_view(type.data(), type.size()));
        response->set(http::field::cache_control, "no-store");
        response->set("X-Content-Type-Options", "nosniff");
        // Pages may load scripts and styles from this server only, and inline scripts do not run;
        // a page that needs either has to ship it as a file of its own.
        response->set("Content-Security-Policy",
                      "default-src 'self'; connect-src 'self'; img-src 'self' data:; style-src 'self'; frame-ancestors 'none'");
        response->keep_alive(request.keep_alive());
        const bool head = request.method() == http::verb::head;
        response->body() = std::move(body);
        // Content-Length is worked out from the full body before HEAD empties it, so HEAD reports
        // the length GET would send.
        response->prepare_payload();
        if (head) response->body().clear();
        http::async_write(mStream, *response, [self = shared_from_this(), response](beast::error_code ec, size_t) {
            if (ec) return;
            if (!response->keep_alive()) {
                beast::error_code ignored;
                self->mStream.socket().shutdown(tcp::socket::shutdown_send, ignored);
                return;
            }
            // The next request is read only after this reply is out, which keeps replies in the
            // order of their requests.
            self->Read();
        });
    }

    WebServer::Impl* mServer;
    beast::tcp_stream mStream;
    uint64_t mId;
    bool mWaiting = false;
    beast::flat_buffer mBuffer;
    std::optional<http::request_parser<http::empty_body>> mParser;
};

}  // namespace

void WebServer::Impl::Accept() {
    acceptor.async_accept([self = this](beast::error_code ec, tcp::socket socket) {
        // The destructor closes the acceptor, which ends the accept loop here.
        if (ec == asio::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors or the like: retrying at once would spin; wait, then go on.
            self->acceptBackoff.expires_after(cAcceptBackoff);
            self->acceptBackoff.async_wait([self](beast::error_code waitError) {
                if (!waitError) self->Accept();
            });
            return;
        }
        self->Admit(std::move(socket));
        self->Accept();
    });
}

void WebServer::Impl::Admit(tcp::socket socket) {
    // At the cap the oldest connection still waiting for its request goes: a slow sender
    // cannot hold every place, and a page that asks at once is always served.
    if (connections.size() >= connectionCap) {
        bool dropped = false;
        for (auto& [id, weak] : connections)
            if (auto old = weak.lock(); old && old->DropIfWaiting()) {
                dropped = true;
                break;
            }
        // Every connection is busy with a reply, so the newcomer is turned away.
        if (!dropped) {
            beast::error_code ignored;
            socket.close(ignored);
            return;
        }
    }
    const uint64_t id = nextConnection++;
    auto connection = std::make_shared<HttpConnection>(this, std::move(socket), id);
    connections.emplace(id, connection);
    // The pending read now owns the connection; the map's weak entry would not keep it alive.
    connection->Read();
}

// Finds a page to close for a newcomer, or returns false. Of two watchers past the quiet limit,
// the one heard from longest ago goes.
bool WebServer::Impl::MakeRoomForAPage() {
    // The watcher heard from least recently, once it has been quiet a while; never the controller.
    std::shared_ptr<LiveChannel> quietest;
    const auto now = std::chrono::steady_clock::now();
    for (auto& [id, weak] : pages) {
        auto page = weak.lock();
        if (!page || id == controller || now - page->lastHeard() < options.quietWatcher) continue;
        if (!quietest || page->lastHeard() < quietest->lastHeard()) quietest = page;
    }
    if (!quietest) return false;
    quietest->Close();
    // Unlisted at once, without waiting for the closing handshake, so the place is free when
    // Handle goes on.
    Closed(quietest->id());
    return true;
}

void WebServer::Impl::Opened(const std::shared_ptr<LiveChannel>& page) {
    // Only a page whose handshake is done takes messages: the stream writes one thing at a time.
    pages.emplace(page->id(), page);
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++open;
    }
    // The first page to open takes control; later ones watch.
    if (controller == 0) controller = page->id();
    page->Send(RoleMessage(page->id()));
    if (status) page->Send(status);
    // Before the first Publish there is no view yet; such a page gets it whole from Publish when
    // it comes.
    if (full) page->Send(full);
    std::lock_guard<std::mutex> lock(mutex);
    // The scene is not kept here, so the device's thread is asked for a whole one at its next
    // frame.
    sceneWanted = true;
}

void WebServer::Impl::Closed(uint64_t id) {
    // A page can be closed twice, by MakeRoomForAPage and by its own read loop; the second call
    // must not lower the count again.
    if (pages.erase(id) == 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (open > 0) --open;
        queued.erase(id);
    }
    if (controller != id) return;
    controller = 0;
    // The lowest id left takes over: if page 1 controlled and 2 and 5 remain, 2 does. Messages
    // already in the inbox keep the role they arrived with.
    for (auto& [other, weak] : pages)
        if (auto page = weak.lock()) {
            controller = other;
            page->Send(RoleMessage(other));
            break;
        }
}

void WebServer::Impl::Broadcast(const std::shared_ptr<const std::string>& text) {
    // Send may close a page that lags but does not unlist it, so the map does not change under
    // this loop.
    for (auto& [id, weak] : pages)
        if (auto page = weak.lock()) page->Send(text);
}

void WebServer::Impl::Deliver(uint64_t id, std::string text) {
    // A page that missed a change asks for the whole view again.
    if (text == R"({"t":"resync"})") {
        // Answered here from the kept view, without troubling the device's thread; neither kind of
        // resync counts towards the queue limit.
        if (auto it = pages.find(id); it != pages.end() && full)
            if (auto page = it->second.lock()) page->Send(full);
        return;
    }
    if (text == R"({"t":"sceneResync"})") {
        std::lock_guard<std::mutex> lock(mutex);
        // Being a flag, it turns several requests before the next frame into one snapshot.
        sceneWanted = true;
        return;
    }
    std::shared_ptr<LiveChannel> flooding;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // With a limit of 10, the eleventh message since the last Take closes the page and is
        // itself discarded.
        if (++queued[id] > options.maxQueuedMessages) {
            if (auto it = pages.find(id); it != pages.end()) flooding = it->second.lock();
        } else {
            inbox.push_back({id, id == controller, std::move(text)});
        }
    }
    if (flooding) flooding->Close();
}

WebServer::WebServer(WebServerOptions options) : mImpl(std::make_unique<Impl>()) { mImpl->options = std::move(options); }

WebServer::~WebServer() {
    // Without a successful Start there is no thread to stop, and destroying Impl is enough.
    if (!mImpl->thread.joinable()) return;
    Impl* impl = mImpl.get();
    asio::steady_timer stop(impl->io);
    // The acceptor and the pages belong to the server's thread, so closing them is posted there.
    // The timer lives on this stack, which holds because join below waits for the loop to end.
    asio::post(impl->io, [impl, &stop] {
        beast::error_code ignored;
        impl->acceptor.close(ignored);
        for (auto& [id, weak] : impl->pages)
            if (auto page = weak.lock()) page->Close();
        // With the list empty, the read loops that now end find nothing to remove, and no role is
        // passed on during shutdown.
        impl->pages.clear();
        // Closing handshakes get a moment; then the loop stops whatever is left, and the
        // io_context's destruction releases the connections still waiting in it.
        stop.expires_after(std::chrono::milliseconds(200));
        stop.async_wait([impl](beast::error_code) { impl->io.stop(); });
    });
    impl->thread.join();
}

bool WebServer::Start(std::string& error) {
    beast::error_code ec;
    // Only a literal address is accepted; a name such as "localhost" is not resolved.
    const auto address = asio::ip::make_address(mImpl->options.bind, ec);
    if (ec) {
        error = "'" + mImpl->options.bind + "' is not an IP address to listen on";
        return false;
    }
    const tcp::endpoint endpoint(address, mImpl->options.port);
    // Reads ec as the step that just failed left it, so it must be called before ec is used again.
    auto fail = [&](const char* what) {
        error = "cannot " + std::string(what) + " " + mImpl->options.bind + ":" + std::to_string(mImpl->options.port) +
                ": " + ec.message();
        if (ec == asio::error::address_in_use) error += " (another program uses the port: pick another one)";
        if (ec == asio::error::access_denied) error += " (ports below 1024 need privileges: pick a port above 1024)";
        return false;
    };
    if (mImpl->acceptor.open(endpoint.protocol(), ec); ec) return fail("open");
    if (mImpl->acceptor.set_option(asio::socket_base::reuse_address(true), ec); ec) return fail("configure");
    if (mImpl->acceptor.bind(endpoint, ec); ec) return fail("listen on");
    if (mImpl->acceptor.listen(asio::socket_base::max_listen_connections, ec); ec) return fail("listen on");
    // Read back from the socket: with port 0 the system has chosen one, and both Url and the Host
    // check need the real number.
    mImpl->boundPort = mImpl->acceptor.local_endpoint().port();
    mImpl->hosts = HostsWeAnswerAs(address);
    // Accepting starts before the thread does, because run() returns at once when the loop has no
    // work.
    mImpl->Accept();
    mImpl->thread = std::thread([impl = mImpl.get()] { impl->io.run(); });
    return true;
}

uint16_t WebServer::port() const { return mImpl->boundPort; }
const std::string& WebServer::bindAddress() const { return mImpl->options.bind; }

void WebServer::Publish(std::string full, std::string diff) {
    auto fullText = std::make_shared<const std::string>(std::move(full));
    // An empty change updates the kept view without sending anything to pages that already have
    // one.
    auto diffText = diff.empty() ? nullptr : std::make_shared<const std::string>(std::move(diff));
    asio::post(mImpl->io, [impl = mImpl.get(), fullText, diffText] {
        // Pages that opened before the first view get it whole; the others get the change.
        const bool first = impl->full == nullptr;
        impl->full = fullText;
        if (first) impl->Broadcast(fullText);
        else if (diffText) impl->Broadcast(diffText);
    });
}

void WebServer::Send(std::string text) {
    auto shared = std::make_shared<const std::string>(std::move(text));
    asio::post(mImpl->io, [impl = mImpl.get(), shared] { impl->Broadcast(shared); });
}

// Goes to the pages open now and is not kept; a page that opens later raises sceneWanted instead.
void WebServer::PublishScene(std::string message) {
    auto text = std::make_shared<const std::string>(std::move(message));
    asio::post(mImpl->io, [impl = mImpl.get(), text] { impl->Broadcast(text); });
}

bool WebServer::TakeSceneWanted() {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    // Read and cleared under one lock, so a request that arrives just afterwards is left for the
    // next frame.
    return std::exchange(mImpl->sceneWanted, false);
}

void WebServer::SetStatus(std::string statusMessage) {
    auto text = std::make_shared<const std::string>(std::move(statusMessage));
    asio::post(mImpl->io, [impl = mImpl.get(), text] {
        impl->status = text;
        impl->Broadcast(text);
    });
}

std::vector<PageMessage> WebServer::Take() {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    std::vector<PageMessage> out;
    // Swapping keeps the lock short. The counts restart with the emptied inbox, giving each page
    // its full allowance again.
    out.swap(mImpl->inbox);
    for (auto& [id, count] : mImpl->queued) count = 0;
    return out;
}

size_t WebServer::openPages() const {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return mImpl->open;
}

}  // namespace cabin::web

// A tiny HTTP/1.0 server on 127.0.0.1 for tests. Routes:
//   /record.xml  200 with the body given      /empty   200 with no body
//   /missing     404                          /moved   302 to /record.xml
//   /slow        answers only when released (Release()) or the server stops
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// Serves fixed pages over TCP from a single background thread, one connection at a time. The loop
// accepts a client, reads up to the end of the request headers, picks a response by path, sends it
// and closes the connection. Tests build addresses with Url() and steer the thread through atomic
// flags. While /slow is being held, other clients wait in the listen queue. Destruction sets the
// stop flag, which also ends a held /slow, then joins the thread and closes the socket.
class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::string body) : mBody(std::move(body)) {
        mFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        ::setsockopt(mFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // The port stays zero, so the system picks a free one and getsockname reads it back; test
        // runs side by side do not clash.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(mFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(mFd, 8);
        socklen_t length = sizeof address;
        ::getsockname(mFd, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer() {
        mStop = true;
        mThread.join();
        ::close(mFd);
    }

    uint16_t port() const { return mPort; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(mPort) + path; }
    int requests() const { return mRequests; }
    void Release() { mReleased = true; }

private:
    void Serve() {
        while (!mStop) {
            pollfd waiting{mFd, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) continue;
            const int client = ::accept4(mFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::string request;
            char buffer[1024];
            // TCP may deliver the headers in pieces, so reading goes on until the blank line. A
            // client that closes or stays silent for a second ends the loop, and whatever has
            // arrived is handled.
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd in{client, POLLIN, 0};
                if (::poll(&in, 1, 1000) <= 0) break;
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            ++mRequests;
            // The path lies between the first two spaces: "GET /moved HTTP/1.1" gives start 4, the
            // next space at 10, and six characters. With no space, npos + 1 wraps to 0, so an
            // empty request gives an empty path and a 404.
            const size_t start = request.find(' ') + 1;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            std::string response;
            if (path == "/record.xml") {
                response = Response("200 OK", mBody);
            } else if (path == "/empty") {
                response = Response("200 OK", "");
            } else if (path == "/moved") {
                // The location has no host, so the client comes back to this same port, and one
                // fetch of /moved counts as two requests.
                response = "HTTP/1.0 302 Found\r\nLocation: /record.xml\r\nContent-Length: 0\r\n\r\n";
            } else if (path == "/slow") {
                while (!mReleased && !mStop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                // mReleased is not reset, so after one Release() later /slow requests are answered
                // at once.
                response = Response("200 OK", mBody);
            } else {
                response = Response("404 Not Found", "no such page");
            }
            ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }
    static std::string Response(const std::string& status, const std::string& body) {
        return "HTTP/1.0 " + status + "\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body;
    }

    std::string mBody;
    int mFd = -1;
    uint16_t mPort = 0;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mReleased{false};
    std::atomic<int> mRequests{0};
    std::thread mThread;
};

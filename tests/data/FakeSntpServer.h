// A time server on loopback for tests. Each request is answered by the scripted replies, in
// order: a valid reply echoes the request's transmit timestamp and carries the given time;
// the faulty kinds are cut short, in the wrong mode, or answer another request.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

// Binds a UDP socket to a loopback port chosen by the system, then answers requests from one
// background thread. The constructor has the socket and port ready before it starts the thread, so
// a test can read the port and aim its client at it straight away. A request is recorded, then the
// whole script is played back to its sender, one datagram per entry. Destruction raises the stop
// flag, joins the thread and closes the socket last, since the thread uses it until it ends.
class FakeSntpServer {
public:
    enum class Reply { Valid, Short, WrongMode, WrongOrigin, ZeroTime };

    FakeSntpServer(std::vector<Reply> replies, uint32_t seconds, uint32_t fraction)
        : mReplies(std::move(replies)), mSeconds(seconds), mFraction(fraction) {
        mFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(mFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(mFd, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this] { Serve(); });
    }
    ~FakeSntpServer() {
        mStop = true;
        mThread.join();
        ::close(mFd);
    }

    uint16_t port() const { return mPort; }
    int requests() const { return mRequests; }
    std::vector<uint8_t> lastRequest() const { return mLastRequest; }

private:
    void Serve() {
        while (!mStop) {
            pollfd waiting{mFd, POLLIN, 0};
            // The 20 ms limit lets the loop look at mStop again when no request comes, so the
            // destructor's join does not hang.
            if (::poll(&waiting, 1, 20) <= 0) continue;
            uint8_t request[512];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n = ::recvfrom(mFd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n <= 0) continue;
            // Stored and counted before any reply goes out, so both are in place once the client
            // has its answer.
            mLastRequest.assign(request, request + n);
            ++mRequests;
            for (Reply kind : mReplies) {
                // Built afresh for each entry, so one kind's damage does not carry over to the
                // next.
                uint8_t reply[48] = {};
                reply[0] = 0x1C;  // version 3, mode 4 (server)
                reply[1] = 2;     // stratum
                std::memcpy(reply + 24, request + 40, 8);
                const uint32_t seconds = htonl(mSeconds), fraction = htonl(mFraction);
                std::memcpy(reply + 40, &seconds, 4);
                std::memcpy(reply + 44, &fraction, 4);
                size_t size = sizeof reply;
                // 44 bytes leave out the fraction of the transmit timestamp, the last four bytes.
                if (kind == Reply::Short) size = 44;
                // Version 3 again, but mode 3, which is a client's.
                if (kind == Reply::WrongMode) reply[0] = 0x1B;
                // Flipping all bits of a byte changes it whatever it was, so the echo cannot
                // match.
                if (kind == Reply::WrongOrigin) reply[24] ^= 0xFF;
                if (kind == Reply::ZeroTime) std::memset(reply + 40, 0, 8);
                ::sendto(mFd, reply, size, 0, reinterpret_cast<sockaddr*>(&from), length);
            }
        }
    }

    std::vector<Reply> mReplies;
    uint32_t mSeconds, mFraction;
    int mFd = -1;
    uint16_t mPort = 0;
    std::atomic<bool> mStop{false};
    std::atomic<int> mRequests{0};
    std::vector<uint8_t> mLastRequest;
    std::thread mThread;
};

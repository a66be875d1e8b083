// LossyLink: a link like a home's between UDP peers on loopback, for tests that need no
// namespaces: clients send to its port, it forwards to the server from a socket of its own per
// client (so the server tells them apart), and in both directions drops a share of the
// datagrams and holds each of the others for a delay with jitter, so they also overtake each
// other. Seeded, bounded by its owner's lifetime; nothing leaves 127.0.0.1.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <queue>
#include <random>
#include <thread>
#include <vector>

#include "platform/net/ConnectChallenge.h"

namespace cabin::test {

class LossyLink {
public:
    struct Settings {
        uint16_t serverPort = 0;
        int lossPercent = 5;  // each way
        int delayMs = 40;     // each way, so the round trip is twice this
        int jitterMs = 10;    // +- on each datagram
        uint32_t seed = 1;
    };

    explicit LossyLink(Settings settings) : mSettings(settings), mRandom(settings.seed) {
        mListen = OpenSocket(0);
        mThread = std::thread([this] { Run(); });
    }
    ~LossyLink() {
        mStop = true;
        if (mThread.joinable()) mThread.join();
        for (auto& [port, fd] : mUpstream) ::close(fd);
        if (mListen >= 0) ::close(mListen);
    }
    LossyLink(const LossyLink&) = delete;
    LossyLink& operator=(const LossyLink&) = delete;

    // Where clients send to.
    uint16_t Port() const { return mPort; }
    uint64_t Dropped() const { return mDropped.load(); }
    uint64_t Overtaken() const { return mOvertaken.load(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Datagram {
        Clock::time_point due;
        uint64_t order;
        int fromSocket;
        uint16_t toPort;
        std::vector<uint8_t> bytes;
        bool operator>(const Datagram& other) const { return due != other.due ? due > other.due : order > other.order; }
    };

    int OpenSocket(uint16_t port) {
        int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        if (port == 0 && mPort == 0) mPort = ntohs(address.sin_port);
        return fd;
    }

    void Queue(int fromSocket, uint16_t toPort, const uint8_t* data, size_t size) {
        std::uniform_int_distribution<int> percent(0, 99), jitter(-mSettings.jitterMs, mSettings.jitterMs);
        if (percent(mRandom) < mSettings.lossPercent) {
            ++mDropped;
            return;
        }
        const auto due = Clock::now() + std::chrono::milliseconds(mSettings.delayMs + jitter(mRandom));
        if (!mHeld.empty() && due < mLatestDue) ++mOvertaken;
        mLatestDue = std::max(mLatestDue, due);
        mHeld.push({due, mOrder++, fromSocket, toPort, std::vector<uint8_t>(data, data + size)});
    }

    void SendTo(int fd, uint16_t port, const std::vector<uint8_t>& bytes) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }

    void Run() {
        uint8_t buffer[65536];
        while (!mStop.load()) {
            std::vector<pollfd> fds{{mListen, POLLIN, 0}};
            std::vector<uint16_t> clients{0};
            for (auto& [client, fd] : mUpstream) {
                fds.push_back({fd, POLLIN, 0});
                clients.push_back(client);
            }
            ::poll(fds.data(), fds.size(), 1);
            for (size_t i = 0; i < fds.size(); ++i) {
                if (!(fds[i].revents & POLLIN)) continue;
                for (int n = 0; n < 256; ++n) {
                    sockaddr_in from{};
                    socklen_t size = sizeof from;
                    ssize_t got = ::recvfrom(fds[i].fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
                    if (got < 0) break;
                    if (i == 0) {
                        // From a client: on to the server, from that client's own socket.
                        const uint16_t client = ntohs(from.sin_port);
                        auto it = mUpstream.find(client);
                        if (it == mUpstream.end()) it = mUpstream.emplace(client, OpenSocket(0)).first;
                        Queue(it->second, mSettings.serverPort, buffer, static_cast<size_t>(got));
                    } else {
                        // The server names its own port in a challenge's answer: behind this
                        // link, that is the link's.
                        uint32_t cookie = 0;
                        uint16_t port = 0;
                        if (platform::net::ReadChallengeAnswer(buffer, static_cast<size_t>(got), cookie, port) &&
                            port == mSettings.serverPort) {
                            uint8_t answer[platform::net::cChallengeBytes];
                            platform::net::WriteChallengeAnswer(answer, cookie, mPort);
                            Queue(mListen, clients[i], answer, sizeof answer);
                            continue;
                        }
                        Queue(mListen, clients[i], buffer, static_cast<size_t>(got));
                    }
                }
            }
            const auto now = Clock::now();
            while (!mHeld.empty() && mHeld.top().due <= now) {
                SendTo(mHeld.top().fromSocket, mHeld.top().toPort, mHeld.top().bytes);
                mHeld.pop();
            }
        }
    }

    Settings mSettings;
    std::mt19937 mRandom;
    int mListen = -1;
    uint16_t mPort = 0;
    std::map<uint16_t, int> mUpstream;  // client port -> the socket that speaks for it
    std::priority_queue<Datagram, std::vector<Datagram>, std::greater<>> mHeld;
    uint64_t mOrder = 0;
    Clock::time_point mLatestDue{};
    std::atomic<uint64_t> mDropped{0};
    std::atomic<uint64_t> mOvertaken{0};
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

}  // namespace cabin::test

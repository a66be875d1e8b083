// A flood from forged source addresses, for the room-service attack tests and benchmarks: one
// UDP socket sends each datagram from another address of 127.0.0.0/8 (every one of them is this
// machine's, so the kernel lets a sender name any as its source), none of which ever reads an
// answer. Each source sends either a challenge request or a half-open ENet connection request
// (with no cookie, or a guessed one), as a flood of spoofed handshakes would.
#pragma once

#include <enet/enet.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/net/ConnectChallenge.h"

namespace cabin::test {

class ForgedFlood {
public:
    // Sources are 127.64.0.0 on (well away from the 127.0.0.x of real clients), one per datagram.
    explicit ForgedFlood(uint16_t serverPort) : mFd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        mTo.sin_family = AF_INET;
        mTo.sin_port = htons(serverPort);
        mTo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int buffer = 4 << 20;
        ::setsockopt(mFd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    }
    ~ForgedFlood() {
        if (mFd >= 0) ::close(mFd);
    }
    ForgedFlood(const ForgedFlood&) = delete;
    ForgedFlood& operator=(const ForgedFlood&) = delete;

    bool Ok() const { return mFd >= 0; }
    uint64_t sent() const { return mSent; }

    // Sends count datagrams, each from the next source (wrapping after `sources` of them).
    void Send(size_t count, uint32_t sources) {
        constexpr size_t cBatch = 64;
        while (count > 0) {
            const size_t n = count < cBatch ? count : cBatch;
            mmsghdr messages[cBatch]{};
            iovec parts[cBatch];
            Datagram datagrams[cBatch];
            alignas(cmsghdr) uint8_t controls[cBatch][CMSG_SPACE(sizeof(in_pktinfo))]{};
            for (size_t i = 0; i < n; ++i) {
                const uint32_t source = kFirstSource + (mNext++ % sources);
                const size_t bytes = Fill(datagrams[i], source);
                parts[i] = {datagrams[i].bytes, bytes};
                msghdr& m = messages[i].msg_hdr;
                m.msg_name = &mTo;
                m.msg_namelen = sizeof mTo;
                m.msg_iov = &parts[i];
                m.msg_iovlen = 1;
                m.msg_control = controls[i];
                m.msg_controllen = sizeof controls[i];
                cmsghdr* c = CMSG_FIRSTHDR(&m);
                c->cmsg_level = IPPROTO_IP;
                c->cmsg_type = IP_PKTINFO;
                c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
                in_pktinfo info{};
                info.ipi_spec_dst.s_addr = htonl(source);
                std::memcpy(CMSG_DATA(c), &info, sizeof info);
            }
            const int sentNow = ::sendmmsg(mFd, messages, static_cast<unsigned>(n), 0);
            if (sentNow <= 0) return;
            mSent += static_cast<uint64_t>(sentNow);
            count -= static_cast<size_t>(sentNow);
        }
    }

private:
    static constexpr uint32_t kFirstSource = (127u << 24) | (64u << 16);
    struct Datagram {
        uint8_t bytes[64];
    };

    // Every fourth source asks for a cookie; the rest open a connection without one.
    size_t Fill(Datagram& d, uint32_t source) {
        if (source % 4 == 0) {
            uint8_t request[platform::net::cChallengeBytes];
            platform::net::WriteChallengeRequest(request);
            std::memcpy(d.bytes, request, sizeof request);
            return sizeof request;
        }
        ENetProtocolHeader header{};
        header.peerID = ENET_HOST_TO_NET_16(static_cast<uint16_t>(ENET_PROTOCOL_MAXIMUM_PEER_ID) | static_cast<uint16_t>(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME));
        header.sentTime = ENET_HOST_TO_NET_16(static_cast<uint16_t>(source));
        ENetProtocolConnect connect{};
        connect.header.command = static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_CONNECT) | static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE);
        connect.header.channelID = 0xFF;
        connect.header.reliableSequenceNumber = ENET_HOST_TO_NET_16(1);
        connect.outgoingPeerID = 0;
        connect.mtu = ENET_HOST_TO_NET_32(1392);
        connect.windowSize = ENET_HOST_TO_NET_32(ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE);
        connect.channelCount = ENET_HOST_TO_NET_32(1);
        connect.packetThrottleInterval = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_INTERVAL);
        connect.packetThrottleAcceleration = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_ACCELERATION);
        connect.packetThrottleDeceleration = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_DECELERATION);
        connect.connectID = source * 2654435761u;
        connect.data = ENET_HOST_TO_NET_32(source % 4 == 1 ? 0u : source * 0x9e3779b9u);  // none, or a guess
        std::memcpy(d.bytes, &header, sizeof header);
        std::memcpy(d.bytes + sizeof header, &connect, sizeof connect);
        return sizeof header + sizeof connect;
    }

    int mFd;
    sockaddr_in mTo{};
    uint64_t mNext = 0;
    uint64_t mSent = 0;
};

}  // namespace cabin::test

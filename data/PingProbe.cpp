/*
 * Opens a non-blocking socket, sends one echo or begins one connection, and lets Poll look for the
 * answer without waiting. Start tries ICMP first, then TCP when that yields no probe. A probe owns
 * its socket and keeps the sequence number that marks its own reply. Once Poll has reached
 * Answered or Failed it stays there; giving up on a silent host is left to the caller, as no
 * timeout is kept here.
 */
#include "data/PingProbe.h"

#include <arpa/inet.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::atomic<uint16_t> sSequence{0};

// Adds 16-bit big-endian words, folds the carries back in and inverts the sum. Words FFFF and 0002
// add up to 10001, fold to 0002 and give FFFD. An odd last byte counts as the high half of a word.
uint16_t Checksum(const uint8_t* data, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    if (size % 2) sum += static_cast<uint32_t>(data[size - 1] << 8);
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

// Tries IPv4, then IPv6. Host names are refused, so no name lookup can block. Zeroing first leaves
// fields not set here, such as the IPv6 scope, at zero.
bool ParseAddress(const std::string& text, uint16_t port, sockaddr_storage& out, socklen_t& length, int& family) {
    std::memset(&out, 0, sizeof out);
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
    if (::inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        length = sizeof(sockaddr_in);
        family = AF_INET;
        return true;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
    if (::inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
        family = AF_INET6;
        return true;
    }
    return false;
}

}  // namespace

// After a fallback that works, error still holds the ICMP reason, so test the pointer and not the
// string.
std::unique_ptr<PingProbe> PingProbe::Start(const std::string& address, uint16_t tcpPort, std::string& error) {
    if (auto probe = Start(address, tcpPort, Method::IcmpEcho, error)) return probe;
    return Start(address, tcpPort, Method::TcpConnect, error);
}

std::unique_ptr<PingProbe> PingProbe::Start(const std::string& address, uint16_t tcpPort, Method method,
                                            std::string& error) {
    sockaddr_storage target;
    socklen_t length = 0;
    int family = 0;
    if (!ParseAddress(address, method == Method::TcpConnect ? tcpPort : 0, target, length, family)) {
        error = "\"" + address + "\" is not a numeric IP address";
        return nullptr;
    }
    const uint16_t sequence = ++sSequence;
    if (method == Method::IcmpEcho) {
        const int protocol = family == AF_INET ? static_cast<int>(IPPROTO_ICMP) : static_cast<int>(IPPROTO_ICMPV6);
        const int fd = ::socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
        if (fd < 0) {
            error = std::string("no datagram ICMP socket: ") + std::strerror(errno);
            return nullptr;
        }
        // Type, code, checksum, identifier (the kernel sets it), sequence, a short payload.
        uint8_t packet[16] = {};
        packet[0] = family == AF_INET ? ICMP_ECHO : ICMP6_ECHO_REQUEST;
        // Sequence 298 is 0x012A and goes out as 01, 2A; Poll puts it together the same way.
        packet[6] = static_cast<uint8_t>(sequence >> 8);
        packet[7] = static_cast<uint8_t>(sequence);
        std::memcpy(packet + 8, "cabinprb", 8);
        // Bytes 2 and 3 must still be zero while the sum is taken.
        const uint16_t sum = Checksum(packet, sizeof packet);
        packet[2] = static_cast<uint8_t>(sum >> 8);
        packet[3] = static_cast<uint8_t>(sum);
        if (::sendto(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&target), length) < 0) {
            // The reason is read before close, which may change errno. No PingProbe owns the
            // socket yet, so it is closed by hand.
            error = std::string("cannot send the echo: ") + std::strerror(errno);
            ::close(fd);
            return nullptr;
        }
        return std::unique_ptr<PingProbe>(new PingProbe(fd, method, family, sequence));
    }
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("no TCP socket: ") + std::strerror(errno);
        return nullptr;
    }
    // Made before connect, so the socket has an owner on every path below.
    auto probe = std::unique_ptr<PingProbe>(new PingProbe(fd, method, family, sequence));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&target), length) == 0) {
        probe->mState = State::Answered;
    } else if (errno == ECONNREFUSED) {
        probe->mState = State::Answered;
    } else if (errno != EINPROGRESS) {
        // The probe is still returned, so the caller learns of this failure from Poll and not from
        // a null pointer.
        probe->mState = State::Failed;
    }
    return probe;
}

PingProbe::PingProbe(int fd, Method method, int family, uint16_t sequence)
    : mFd(fd), mMethod(method), mFamily(family), mSequence(sequence) {}

PingProbe::~PingProbe() {
    if (mFd >= 0) ::close(mFd);
}

PingProbe::State PingProbe::Poll() {
    if (mState != State::Pending) return mState;
    if (mMethod == Method::IcmpEcho) {
        uint8_t reply[256];
        // Reads until a match or an empty queue, skipping short packets and replies with another
        // sequence number.
        for (;;) {
            const ssize_t n = ::recv(mFd, reply, sizeof reply, 0);
            if (n < 0) {
                if (errno == EINTR) continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK) mState = State::Failed;
                return mState;
            }
            const uint8_t echoReply = mFamily == AF_INET ? ICMP_ECHOREPLY : ICMP6_ECHO_REPLY;
            const uint16_t sequence = n >= 8 ? static_cast<uint16_t>(reply[6] << 8 | reply[7]) : 0;
            if (n >= 8 && reply[0] == echoReply && sequence == mSequence) {
                mState = State::Answered;
                return mState;
            }
        }
    }
    // The socket turns writable or reports an error once the connection attempt has ended, and
    // SO_ERROR then says how. The zero timeout keeps the call from waiting.
    pollfd waiting{mFd, POLLOUT, 0};
    if (::poll(&waiting, 1, 0) <= 0) return mState;
    int error = 0;
    socklen_t size = sizeof error;
    ::getsockopt(mFd, SOL_SOCKET, SO_ERROR, &error, &size);
    mState = (error == 0 || error == ECONNREFUSED) ? State::Answered : State::Failed;
    return mState;
}

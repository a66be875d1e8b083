// PingProbe: one reachability probe of a numeric IPv4 or IPv6 address, never blocking.
// It sends an ICMP echo through an unprivileged datagram ICMP socket where the kernel allows
// one (net.ipv4.ping_group_range); otherwise it opens a TCP connection to the probe port, and
// a connection accepted or refused both count as the host answering. Poll() once per frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class PingProbe {
public:
    enum class Method { IcmpEcho, TcpConnect };
    enum class State { Pending, Answered, Failed };

    // nullptr (and the reason in `error`) when the address is not a numeric address or no
    // socket can be opened.
    static std::unique_ptr<PingProbe> Start(const std::string& address, uint16_t tcpPort, std::string& error);
    // Forces a method, for tests of the fallback; IcmpEcho may fail where the kernel forbids it.
    static std::unique_ptr<PingProbe> Start(const std::string& address, uint16_t tcpPort, Method method,
                                            std::string& error);
    ~PingProbe();
    PingProbe(const PingProbe&) = delete;
    PingProbe& operator=(const PingProbe&) = delete;

    State Poll();
    Method method() const { return mMethod; }

private:
    PingProbe(int fd, Method method, int family, uint16_t sequence);

    int mFd;
    Method mMethod;
    int mFamily;
    uint16_t mSequence;
    State mState = State::Pending;
};

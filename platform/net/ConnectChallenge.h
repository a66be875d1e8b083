// The connection challenge: before ENet's handshake takes a peer slot, a client proves that it
// receives at its address. It sends a challenge request; the server answers with a cookie
// derived from the client's address and port, the time and a secret, and keeps nothing; the
// client then opens ENet's connection with the cookie as the request's data, and the server
// lets a connection request through only with a cookie it made. So a forged source address
// costs the server one answer and no memory, however many there are.
//
//   request  "\xff" "CABIN?" u8 version, zeros up to cChallengeBytes (never smaller than the answer)
//   answer   "\xff" "CABIN!" u8 version, u32 cookie, u16 port to connect to, zeros
// The answer may name another port of the server (a less busy worker's).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

struct _ENetHost;

namespace platform::net {

inline constexpr size_t cChallengeBytes = 32;
inline constexpr uint8_t cChallengeVersion = 1;

void WriteChallengeRequest(uint8_t (&out)[cChallengeBytes]);
bool IsChallengeRequest(const uint8_t* data, size_t size);
void WriteChallengeAnswer(uint8_t (&out)[cChallengeBytes], uint32_t cookie, uint16_t port);
bool ReadChallengeAnswer(const uint8_t* data, size_t size, uint32_t& cookie, uint16_t& port);

// Makes and checks cookies. One per thread (its hashing context is not shared); servers of one
// process share the secret, so a cookie made by one worker is good at every other.
class ConnectCookies {
public:
    using Secret = std::array<uint8_t, 32>;
    static Secret NewSecret();

    explicit ConnectCookies(const Secret& secret);
    ~ConnectCookies();
    ConnectCookies(const ConnectCookies&) = delete;
    ConnectCookies& operator=(const ConnectCookies&) = delete;

    // A cookie is good for the period it was made in and the next (30 to 60 seconds).
    uint32_t Make(uint32_t host, uint16_t port, double now) const;
    bool Check(uint32_t host, uint16_t port, uint32_t cookie, double now) const;

private:
    uint32_t Hash(uint32_t host, uint16_t port, uint64_t period) const;
    struct Mac;
    std::unique_ptr<Mac> mMac;
};

// For programs that open raw ENet connections (tools, tests, benchmarks): asks the server at
// host:port for a cookie, waiting up to timeoutMs, before any peer exists on the host. False
// when no answer came.
bool RequestConnectCookie(_ENetHost* host, uint32_t serverHost, uint16_t serverPort, uint32_t timeoutMs,
                          uint32_t& cookie, uint16_t& connectPort);

}  // namespace platform::net

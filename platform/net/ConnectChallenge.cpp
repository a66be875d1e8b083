/*
 * Encodes and decodes the fixed-size challenge datagrams, derives the cookies they carry, and runs
 * the client's side of the exchange. A cookie is a truncated HMAC-SHA256 over address, port and a
 * 30-second period number, so Check recomputes it instead of looking anything up. Make and Check
 * must be given the same secret and the same clock to agree.
 */
#include "platform/net/ConnectChallenge.h"

#include <enet/enet.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <cstring>
#include <random>

namespace platform::net {

namespace {
constexpr uint8_t cRequestMagic[7] = {0xff, 'C', 'A', 'B', 'I', 'N', '?'};
constexpr uint8_t cAnswerMagic[7] = {0xff, 'C', 'A', 'B', 'I', 'N', '!'};
constexpr double cPeriodSeconds = 30.0;
}  // namespace

void WriteChallengeRequest(uint8_t (&out)[cChallengeBytes]) {
    std::memset(out, 0, sizeof out);
    std::memcpy(out, cRequestMagic, sizeof cRequestMagic);
    out[sizeof cRequestMagic] = cChallengeVersion;
}

// The exact size is tested first, so the bytes compared after it are known to be there.
bool IsChallengeRequest(const uint8_t* data, size_t size) {
    return size == cChallengeBytes && std::memcmp(data, cRequestMagic, sizeof cRequestMagic) == 0 &&
           data[sizeof cRequestMagic] == cChallengeVersion;
}

// Numbers go out low byte first whatever the machine: cookie 0x11223344 fills bytes 8 to 11 as 44
// 33 22 11, and port 7000 (0x1B58) fills bytes 12 and 13 as 58 1B.
void WriteChallengeAnswer(uint8_t (&out)[cChallengeBytes], uint32_t cookie, uint16_t port) {
    std::memset(out, 0, sizeof out);
    std::memcpy(out, cAnswerMagic, sizeof cAnswerMagic);
    size_t at = sizeof cAnswerMagic;
    out[at++] = cChallengeVersion;
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(cookie >> (8 * i));
    out[at++] = static_cast<uint8_t>(port);
    out[at++] = static_cast<uint8_t>(port >> 8);
}

// `cookie` and `port` are written only once size, magic and version match, so a refused datagram
// leaves them untouched.
bool ReadChallengeAnswer(const uint8_t* data, size_t size, uint32_t& cookie, uint16_t& port) {
    if (size != cChallengeBytes || std::memcmp(data, cAnswerMagic, sizeof cAnswerMagic) != 0 ||
        data[sizeof cAnswerMagic] != cChallengeVersion)
        return false;
    size_t at = sizeof cAnswerMagic + 1;
    cookie = 0;
    for (int i = 0; i < 4; ++i) cookie |= static_cast<uint32_t>(data[at++]) << (8 * i);
    port = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
    return true;
}

// Defined here so that the header needs no OpenSSL types.
struct ConnectCookies::Mac {
    EVP_MAC* mac = nullptr;
    EVP_MAC_CTX* keyed = nullptr;  // initialised with the key; each hash works on a copy
};

ConnectCookies::Secret ConnectCookies::NewSecret() {
    Secret secret{};
    if (RAND_bytes(secret.data(), static_cast<int>(secret.size())) != 1) {
        // No system randomness: still unpredictable enough to an outsider for a cookie.
        std::random_device device;
        for (auto& b : secret) b = static_cast<uint8_t>(device());
    }
    return secret;
}

ConnectCookies::ConnectCookies(const Secret& secret) : mMac(std::make_unique<Mac>()) {
    mMac->mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (mMac->mac) mMac->keyed = EVP_MAC_CTX_new(mMac->mac);
    if (mMac->keyed) {
        char digest[] = "SHA256";
        // HMAC has no digest of its own and must be told one. The length 0 lets OpenSSL measure
        // the string.
        OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
        EVP_MAC_init(mMac->keyed, secret.data(), secret.size(), params);
    }
}

// Must be defined where Mac is complete, for the unique_ptr to delete it. Both free functions
// accept null, so a failed fetch needs no special case.
ConnectCookies::~ConnectCookies() {
    EVP_MAC_CTX_free(mMac->keyed);
    EVP_MAC_free(mMac->mac);
}

// The fields are packed one by one into 4 + 2 + 8 bytes, so no struct padding enters the hash. The
// cookie is the first 4 bytes of the result.
uint32_t ConnectCookies::Hash(uint32_t host, uint16_t port, uint64_t period) const {
    uint8_t input[14];
    std::memcpy(input, &host, 4);
    std::memcpy(input + 4, &port, 2);
    std::memcpy(input + 6, &period, 8);
    uint8_t out[EVP_MAX_MD_SIZE] = {};
    size_t length = 0;
    if (mMac->keyed) {
        // Finalising uses up a context, so a copy is spent and the keyed one stays ready for the
        // next call.
        EVP_MAC_CTX* ctx = EVP_MAC_CTX_dup(mMac->keyed);
        if (ctx) {
            EVP_MAC_update(ctx, input, sizeof input);
            EVP_MAC_final(ctx, out, &length, sizeof out);
            EVP_MAC_CTX_free(ctx);
        }
    }
    uint32_t cookie = 0;
    std::memcpy(&cookie, out, 4);
    return cookie;
}

uint32_t ConnectCookies::Make(uint32_t host, uint16_t port, double now) const {
    return Hash(host, port, static_cast<uint64_t>(now / cPeriodSeconds));
}

// At now = 95 the period is 3, and cookies from periods 3 and 2 pass, that is, those made from
// second 60 on. The test for period > 0 keeps the subtraction from wrapping in the first period.
bool ConnectCookies::Check(uint32_t host, uint16_t port, uint32_t cookie, double now) const {
    const auto period = static_cast<uint64_t>(now / cPeriodSeconds);
    return cookie == Hash(host, port, period) || (period > 0 && cookie == Hash(host, port, period - 1));
}

// Sends from the host's own socket, because the cookie is bound to the address and port the server
// sees and the later connection must come from the same ones. Other datagrams arriving meanwhile
// are read and dropped, hence the call before any peer exists.
bool RequestConnectCookie(ENetHost* host, uint32_t serverHost, uint16_t serverPort, uint32_t timeoutMs, uint32_t& cookie,
                          uint16_t& connectPort) {
    ENetAddress server{};
    server.host = serverHost;
    server.port = serverPort;
    uint8_t request[cChallengeBytes];
    WriteChallengeRequest(request);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        ENetBuffer out{request, sizeof request};
        enet_socket_send(host->socket, &server, &out, 1);
        // Answers lost on the way are asked for again.
        const auto resend = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
        while (std::chrono::steady_clock::now() < resend) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(resend - std::chrono::steady_clock::now());
            enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
            // Less than a millisecond left rounds down to 0, which would make the wait return at
            // once and the loop spin, so at least 1 is passed.
            if (enet_socket_wait(host->socket, &wait, static_cast<enet_uint32>(std::max<int64_t>(left.count(), 1))) != 0) break;
            if (!(wait & ENET_SOCKET_WAIT_RECEIVE)) continue;
            uint8_t data[256];
            ENetBuffer in{data, sizeof data};
            ENetAddress from{};
            const int got = enet_socket_receive(host->socket, &from, &in, 1);
            if (got <= 0) continue;
            if (from.host == serverHost && from.port == serverPort &&
                ReadChallengeAnswer(data, static_cast<size_t>(got), cookie, connectPort))
                return true;
        }
    }
    return false;
}

}  // namespace platform::net

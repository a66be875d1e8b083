/*
 * Asks a time server for the time with one UDP exchange in the NTP message format. Query does the
 * whole exchange and returns either a time or a failure text, without logging. GetTime runs it on
 * the calling thread; RequestTime runs it on a worker, and the caller polls with Ready and
 * collects with Take. GetTime and Take log the failure. The server comes from the current device's
 * settings if they name one, else from a process-wide value under a mutex.
 */
#include "data/TelvoNetworkTime.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <thread>

#include "data/DeviceDataSettings.h"
#include "platform/core/Log.h"
#include "util/DateTimeExtensions.h"

namespace {

constexpr size_t cMessageSize = 48;
// 70 years including 17 leap days: 25567 days of 86400 seconds.
constexpr uint32_t cSecondsFrom1900To1970 = 2208988800u;

std::mutex sMutex;
TelvoNetworkTime::ServerSettings sServer;

// Copies the bytes because p need not be aligned for a 32-bit read. The word is still in network
// byte order, so callers swap it.
uint32_t ReadWord(const uint8_t* p) {
    uint32_t raw;
    std::memcpy(&raw, p, 4);
    return raw;
}

// Owns the descriptor, so every return in Query closes it. Copying is deleted because two owners
// would close the same descriptor twice.
class Socket {
public:
    explicit Socket(int fd) : mFd(fd) {}
    ~Socket() {
        if (mFd >= 0) ::close(mFd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return mFd; }

private:
    int mFd;
};

}  // namespace

uint32_t TelvoNetworkTime::SwapEndianness(uint32_t x) {
    // 0x11223344 becomes 0x44332211, which turns network order into the order of a little-endian
    // device.
    return ((x & 0x000000ffu) << 24) | ((x & 0x0000ff00u) << 8) | ((x & 0x00ff0000u) >> 8) | ((x & 0xff000000u) >> 24);
}

TelvoNetworkTime::ServerSettings TelvoNetworkTime::Server() {
    if (const DeviceDataSettings* device = DeviceDataSettings::Current(); device && device->timeServer)
        return *device->timeServer;
    std::lock_guard lock(sMutex);
    return sServer;
}

void TelvoNetworkTime::SetServer(const ServerSettings& settings) {
    std::lock_guard lock(sMutex);
    sServer = settings;
}

// The fraction counts units of 1/2^32 second, so 0x80000000 is 500 ms. With seconds 2208988800,
// whose top bit is set, the result is half a second after the start of 1970.
TelvoNetworkTime::TimePoint TelvoNetworkTime::FromNtp(uint32_t seconds, uint32_t fraction) {
    // 64-bit milliseconds since 1900; with the top bit clear the count has wrapped (2036 on).
    uint64_t ms = static_cast<uint64_t>(seconds) * 1000u + ((static_cast<uint64_t>(fraction) * 1000u) >> 32);
    // Seconds 0 thus means 2^32 seconds after 1900, in February 2036, not 1900 itself.
    if ((seconds & 0x80000000u) == 0) ms += (uint64_t{1} << 32) * 1000u;
    const auto sinceUnix = std::chrono::milliseconds(static_cast<int64_t>(ms)) -
                           std::chrono::seconds(static_cast<int64_t>(cSecondsFrom1900To1970));
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(sinceUnix));
}

std::string TelvoNetworkTime::ToLocalText(TimePoint time) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    char millis[8];
    // The remainder is negative for times before 1970; adding 1000 brings it into 0 to 999, so -1
    // ms prints as .999.
    std::snprintf(millis, sizeof millis, ".%03d", static_cast<int>(((ms % 1000) + 1000) % 1000));
    return DateTimeExtensions::Format(time, "%Y-%m-%d %H:%M:%S", false) + millis;
}

std::pair<std::optional<TelvoNetworkTime::TimePoint>, std::string> TelvoNetworkTime::Query(
    const ServerSettings& settings) {
    if (settings.host.empty()) return {std::nullopt, "No time server is configured"};

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(settings.port);
    if (int rc = ::getaddrinfo(settings.host.c_str(), port.c_str(), &hints, &found); rc != 0)
        return {std::nullopt, ::gai_strerror(rc)};
    // The address is copied out because ai_addr points into the list freed below; afterwards only
    // the plain values in first may be used. The first result alone is tried.
    const addrinfo first = *found;
    sockaddr_storage address{};
    std::memcpy(&address, first.ai_addr, first.ai_addrlen);
    const socklen_t addressLength = first.ai_addrlen;
    ::freeaddrinfo(found);

    Socket socket(::socket(first.ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0) return {std::nullopt, std::strerror(errno)};
    // Connected: the kernel drops datagrams from any other peer.
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), addressLength) != 0)
        return {std::nullopt, std::strerror(errno)};

    std::array<uint8_t, cMessageSize> request{};
    request[0] = 0x1B;  // leap 0, version 3, mode 3 (client)
    std::random_device entropy;
    // Random bytes fill the transmit timestamp, bytes 40 to 47. A server echoes them in bytes 24
    // to 31 of its reply, which ties the reply to this request.
    for (size_t i = 40; i < 48; i += 4) {
        const uint32_t word = entropy();
        std::memcpy(&request[i], &word, 4);
    }
    if (::send(socket.fd(), request.data(), request.size(), 0) != static_cast<ssize_t>(request.size()))
        return {std::nullopt, std::strerror(errno)};

    // Fixed once after sending, so skipped datagrams and interrupted waits do not extend it. The
    // name lookup above is not counted.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.receiveTimeoutMs);
    std::array<uint8_t, 512> reply{};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Must come before poll, which takes a negative timeout as a wait without end.
        if (left.count() <= 0) return {std::nullopt, std::strerror(ETIMEDOUT)};
        pollfd waiting{socket.fd(), POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return {std::nullopt, std::strerror(errno)};
        }
        if (ready == 0) return {std::nullopt, std::strerror(ETIMEDOUT)};
        const ssize_t n = ::recv(socket.fd(), reply.data(), reply.size(), 0);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return {std::nullopt, std::strerror(errno)};
        }
        if (static_cast<size_t>(n) < cMessageSize) continue;                        // short
        // The low three bits are the mode: 0x1C gives 4 and passes, while our own 0x1B sent back
        // gives 3 and is skipped.
        if ((reply[0] & 0x07) != 4) continue;                                        // not a server reply
        if (std::memcmp(&reply[24], &request[40], 8) != 0) continue;                 // answers another request
        const uint32_t intPart = SwapEndianness(ReadWord(&reply[40]));
        const uint32_t fractPart = SwapEndianness(ReadWord(&reply[44]));
        if (intPart == 0 && fractPart == 0) continue;                                // no time in it
        return {FromNtp(intPart, fractPart), {}};
    }
}

std::optional<TelvoNetworkTime::TimePoint> TelvoNetworkTime::GetTime() {
    auto [time, failure] = Query(Server());
    if (!time) platform::Log::Error(failure);
    return time;
}

TelvoNetworkTime::Request TelvoNetworkTime::RequestTime() {
    // A detached worker and a promise: dropping the request never waits for the exchange.
    std::promise<std::pair<std::optional<TimePoint>, std::string>> promise;
    Request request;
    request.mFuture = promise.get_future();
    // Server() is read in the capture, on the calling thread, so a later SetServer does not affect
    // this request. The lambda is mutable because set_value changes the promise.
    std::thread([settings = Server(), promise = std::move(promise)]() mutable {
        promise.set_value(Query(settings));
    }).detach();
    return request;
}

bool TelvoNetworkTime::Request::Ready() const {
    // Waiting on an invalid future is undefined, hence the test first; after Take this gives false
    // again.
    return mFuture.valid() && mFuture.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::optional<TelvoNetworkTime::TimePoint> TelvoNetworkTime::Request::Take() {
    if (!mFuture.valid()) return std::nullopt;
    // Blocks until the worker is done if Ready was not yet true. It also empties the future, so a
    // second Take returns nothing and logs nothing.
    auto [time, failure] = mFuture.get();
    if (!time) platform::Log::Error(failure);
    return time;
}

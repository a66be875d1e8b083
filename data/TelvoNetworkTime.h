// TelvoNetworkTime: the current time from a time server, by one SNTP exchange over UDP.
//
// The server (host name and port) is configuration and starts empty: no time is asked of
// anyone until a server is set. A reply is accepted only when it is a whole server message
// (48 bytes or more, mode 4) that answers this request (its originate timestamp echoes the
// request's transmit timestamp, a random nonce) and carries a transmit time; anything else is
// dropped and the wait goes on until the receive time-out.
//
// GetTime() blocks for at most the receive time-out (3000 ms); frame code uses RequestTime(),
// which asks on a worker thread and is polled once per frame from the main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <string>

class TelvoNetworkTime {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    struct ServerSettings {
        std::string host;           // empty: off
        uint16_t port = 123;
        int receiveTimeoutMs = 3000;
    };
    // The current device's server when it set one (DeviceDataSettings), else the process's.
    static ServerSettings Server();
    static void SetServer(const ServerSettings& settings);

    // The server's time, or nothing (the default date and time) after logging why.
    static std::optional<TimePoint> GetTime();

    class Request {
    public:
        Request() = default;
        bool Valid() const { return mFuture.valid(); }
        // True once the answer is in; never blocks.
        bool Ready() const;
        // The answer (logging the failure, if any, on the calling thread). Call once, when Ready.
        std::optional<TimePoint> Take();

    private:
        friend class TelvoNetworkTime;
        std::future<std::pair<std::optional<TimePoint>, std::string>> mFuture;
    };
    static Request RequestTime();

    // An SNTP transmit timestamp as a time. Seconds with the top bit clear belong to the era
    // that starts in 2036.
    static TimePoint FromNtp(uint32_t seconds, uint32_t fraction);
    // "2024-01-01 00:00:00.500" in local time.
    static std::string ToLocalText(TimePoint time);

    // The exchange itself: the time, or nothing and the failure's message.
    static std::pair<std::optional<TimePoint>, std::string> Query(const ServerSettings& settings);

private:
    static uint32_t SwapEndianness(uint32_t x);
};

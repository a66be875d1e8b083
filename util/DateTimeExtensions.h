// DateTimeExtensions: a point in time as a Unix timestamp (seconds since 1970-01-01 00:00 UTC,
// with the fraction). system_clock counts UTC, so no zone conversion is needed.
#pragma once

#include <chrono>
#include <ctime>
#include <string>

class DateTimeExtensions {
public:
    static double DateTimeToUnixTimestamp(std::chrono::system_clock::time_point dateTime) {
        return std::chrono::duration<double>(dateTime.time_since_epoch()).count();
    }
    // The time (whole seconds, rounded down) in strftime's format, in UTC or the local zone.
    static std::string Format(std::chrono::system_clock::time_point time, const char* format, bool utc) {
        const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
        std::tm parts{};
        if (utc) gmtime_r(&seconds, &parts);
        else localtime_r(&seconds, &parts);
        char buffer[128];
        const size_t n = std::strftime(buffer, sizeof buffer, format, &parts);
        return std::string(buffer, n);
    }
};

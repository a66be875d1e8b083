// DateTimeExtensions: a point in time as a Unix timestamp (seconds since 1970-01-01 00:00 UTC,
// with the fraction). system_clock counts UTC, so no zone conversion is needed.
#pragma once

#include <chrono>

class DateTimeExtensions {
public:
    static double DateTimeToUnixTimestamp(std::chrono::system_clock::time_point dateTime) {
        return std::chrono::duration<double>(dateTime.time_since_epoch()).count();
    }
};

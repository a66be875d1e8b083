// DoubleExtensions: the UTC point in time a Unix timestamp (seconds, fractional) names.
#pragma once

#include <chrono>

class DoubleExtensions {
public:
    static std::chrono::system_clock::time_point UnixTimestampToDateTime(double seconds) {
        return std::chrono::system_clock::time_point(
            std::chrono::round<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds)));
    }
};

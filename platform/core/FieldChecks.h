// Checks a Fields() declaration may attach to a field, run when content is loaded; a failing
// check fails the load with one error naming the field:
//     v("_RoomSize", _RoomSize, platform::InRange(2, 16));
// A check takes the value read and gives what is wrong with it, or nothing.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <type_traits>

namespace platform {

template <class N>
std::string FieldNumberText(N value) {
    if constexpr (std::is_floating_point_v<N>) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    } else {
        return std::to_string(value);
    }
}

template <class N>
auto InRange(N lowest, N highest) {
    return [lowest, highest](const N& value) -> std::optional<std::string> {
        if (value >= lowest && value <= highest) return std::nullopt;
        return "must be from " + FieldNumberText(lowest) + " to " + FieldNumberText(highest) + ", found " +
               FieldNumberText(value);
    };
}

}  // namespace platform

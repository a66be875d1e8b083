// The text of a flags value: the names of its set flags in table order, joined by a separator.
// A combined flag listed before its parts is used whole; each bit is named once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/EnumNames.h"

namespace platform {

// Nothing when the value is 0 or has a bit that no name covers.
template <class E>
std::optional<std::string> FlagNames(E value, std::string_view separator) {
    using U = std::underlying_type_t<E>;
    const U bits = static_cast<U>(value);
    std::string text;
    U covered = 0;
    for (const auto& [flag, name] : EnumNameTable<E>::values) {
        const U f = static_cast<U>(flag);
        if (f == 0 || (f & covered) == f || (bits & f) != f) continue;
        if (!text.empty()) text += separator;
        text += name;
        covered |= f;
    }
    if (bits == 0 || covered != bits) return std::nullopt;
    return text;
}

}  // namespace platform

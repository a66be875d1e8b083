// EnumExtensions: enumeration values from their names, through the enum's name table
// (CABIN_ENUM_NAMES in platform/core/EnumNames.h).
#pragma once

#include <string_view>

#include "platform/core/EnumNames.h"

class EnumExtensions {
public:
    // The value named exactly by text, or the default value (0) when the text names none.
    template <class T>
    static T ToEnum(std::string_view text) {
        static_assert(platform::HasEnumNames<T>, "declare the enum's names with CABIN_ENUM_NAMES");
        return platform::EnumFromName<T>(text).value_or(T{});
    }
};

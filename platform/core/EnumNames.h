// Names of enumeration values, declared once per enum, for logs and content files.
//   CABIN_ENUM_NAMES(GameState, {GameState::None, "None"}, {GameState::Warning, "Warning"});
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace platform {

// Default for enums without declared names. It has no values member, so the functions below must
// test for names with if constexpr to compile.
template <class E>
struct EnumNameTable {
    static constexpr bool known = false;
};

template <class E>
constexpr bool HasEnumNames = EnumNameTable<E>::known;

template <class E>
std::string EnumName(E value) {
    if constexpr (HasEnumNames<E>) {
        for (const auto& [v, name] : EnumNameTable<E>::values)
            if (v == value) return std::string(name);
    }
    // Reached when the enum has no table or the value is not listed, so an unlisted 7 prints as
    // "7".
    return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(value)));
}

// Matches the exact spelling, including case. Numbers printed by EnumName are not read back and
// give nullopt.
template <class E>
std::optional<E> EnumFromName(std::string_view text) {
    if constexpr (HasEnumNames<E>) {
        for (const auto& [v, name] : EnumNameTable<E>::values)
            if (text == name) return v;
    }
    return std::nullopt;
}

}  // namespace platform

// Use it at global scope, before anything asks for this enum's names, since it specialises a
// template in platform.
#define CABIN_ENUM_NAMES(E, ...)                                                   \
    template <>                                                                    \
    struct platform::EnumNameTable<E> {                                            \
        static constexpr bool known = true;                                        \
        static constexpr std::pair<E, const char*> values[] = {__VA_ARGS__};       \
    }

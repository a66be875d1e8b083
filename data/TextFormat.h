// Composite formatting for log and file texts: "{0}", "{1}" ... are replaced by the text of
// the matching argument. A placeholder may carry an alignment and a format, "{0,-8:D4}":
// alignment pads to that width (negative: on the right; at most 1000 either way), format "D<n>" zero-pads integers to
// n digits, "X"/"x" writes them in hexadecimal, "F<n>" fixes a float's decimals. "{{" and "}}"
// stand for the braces themselves.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/EnumNames.h"

// One argument, kept with enough of its kind to honour the numeric formats.
struct FormatArg {
    enum class Kind { Text, Signed, Unsigned, Floating };
    Kind kind = Kind::Text;
    std::string text;
    long long i = 0;
    unsigned long long u = 0;
    double f = 0;

    FormatArg(std::string_view s) : text(s) {}
    FormatArg(const std::string& s) : text(s) {}
    FormatArg(const char* s) : text(s ? s : "") {}
    FormatArg(char c) : text(1, c) {}
    FormatArg(bool b) : text(b ? "True" : "False") {}
    FormatArg(double d);
    FormatArg(float d) : FormatArg(static_cast<double>(d)) {}
    template <class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
    FormatArg(I v) {
        if constexpr (std::is_signed_v<I>) {
            kind = Kind::Signed;
            i = v;
            text = std::to_string(i);
        } else {
            kind = Kind::Unsigned;
            u = v;
            text = std::to_string(u);
        }
    }
    template <class E>
        requires std::is_enum_v<E>
    FormatArg(E v) : text(platform::EnumName(v)) {}
};

// The formatted text, or nothing when the format is broken (a brace without its pair, an index
// without an argument, an unknown format).
std::optional<std::string> FormatText(std::string_view format, const std::vector<FormatArg>& args);

// The formatted text; when the format is broken, "[Parse Error]: " + the format.
std::string FormatOrParseError(std::string_view format, const std::vector<FormatArg>& args);

template <class... Args>
std::string FormatMessage(std::string_view format, const Args&... args) {
    return FormatOrParseError(format, std::vector<FormatArg>{FormatArg(args)...});
}

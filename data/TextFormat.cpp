/*
 * Expands placeholders in a format string, using the text or number held in each FormatArg.
 * FormatText scans the format once, splits each placeholder into index, alignment and code, and
 * has ApplyFormat render the argument before padding it. A malformed piece makes the whole result
 * empty, and FormatOrParseError turns that into a visible message.
 */
#include "data/TextFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

FormatArg::FormatArg(double d) : kind(Kind::Floating), f(d) {
    if (std::isnan(d)) {
        text = "NaN";
    } else if (std::isinf(d)) {
        text = d > 0 ? "Infinity" : "-Infinity";
    } else {
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
        text.assign(buffer, result.ptr);
    }
}

namespace {

// Wider padding is a broken format, not a reason to build a huge text.
constexpr int kMaxAlignment = 1000;

// Surrounding spaces are allowed, but the rest must be one whole number: "4x", an empty text and
// an overflowing value all fail.
bool ParseInt(std::string_view s, int& out) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.empty()) return false;
    auto result = std::from_chars(s.data(), s.data() + s.size(), out);
    return result.ec == std::errc() && result.ptr == s.data() + s.size();
}

std::optional<std::string> ApplyFormat(const FormatArg& arg, std::string_view code) {
    if (code.empty()) return arg.text;
    const char letter = code.front();
    int digits = -1;
    if (code.size() > 1) {
        // With at most 99 decimals the largest double needs about 410 characters, which fits the
        // 512-byte buffer of the F format. A count of -1 means none was given.
        if (!ParseInt(code.substr(1), digits) || digits < 0 || digits > 99) return std::nullopt;
    }
    const bool integral = arg.kind == FormatArg::Kind::Signed || arg.kind == FormatArg::Kind::Unsigned;
    if ((letter == 'D' || letter == 'd') && integral) {
        const bool negative = arg.kind == FormatArg::Kind::Signed && arg.i < 0;
        // Subtracting in unsigned arithmetic also works for the smallest long long, which has no
        // positive counterpart. The sign is added after the padding, so -5 with "D3" gives "-005".
        std::string body = negative ? std::to_string(0ULL - static_cast<unsigned long long>(arg.i))
                                    : (arg.kind == FormatArg::Kind::Signed ? std::to_string(arg.i)
                                                                           : std::to_string(arg.u));
        if (digits > 0 && static_cast<int>(body.size()) < digits) body.insert(0, digits - body.size(), '0');
        return negative ? "-" + body : body;
    }
    if ((letter == 'X' || letter == 'x') && integral) {
        // Signed arguments were widened to long long, so a negative one prints all 64 bits: -1
        // gives sixteen F digits, whatever its original type.
        const unsigned long long v = arg.kind == FormatArg::Kind::Signed ? static_cast<unsigned long long>(arg.i) : arg.u;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, letter == 'X' ? "%llX" : "%llx", v);
        std::string body = buffer;
        if (digits > 0 && static_cast<int>(body.size()) < digits) body.insert(0, digits - body.size(), '0');
        return body;
    }
    if ((letter == 'F' || letter == 'f') && arg.kind != FormatArg::Kind::Text) {
        const double v = arg.kind == FormatArg::Kind::Floating ? arg.f
                         : arg.kind == FormatArg::Kind::Signed ? static_cast<double>(arg.i)
                                                               : static_cast<double>(arg.u);
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%.*f", digits < 0 ? 2 : digits, v);
        return std::string(buffer);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> FormatText(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            return std::nullopt;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        const size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos) return std::nullopt;
        std::string_view item = format.substr(i + 1, close - i - 1);
        std::string_view code;
        // The colon is looked for before the comma, so a comma inside the code is not taken for an
        // alignment. "{0,-8:D4}" splits into code "D4", alignment -8 and index 0.
        if (size_t colon = item.find(':'); colon != std::string_view::npos) {
            code = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        int alignment = 0;
        if (size_t comma = item.find(','); comma != std::string_view::npos) {
            if (!ParseInt(item.substr(comma + 1), alignment) || alignment < -kMaxAlignment || alignment > kMaxAlignment)
                return std::nullopt;
            item = item.substr(0, comma);
        }
        int index = -1;
        if (!ParseInt(item, index) || index < 0 || static_cast<size_t>(index) >= args.size()) return std::nullopt;
        auto text = ApplyFormat(args[static_cast<size_t>(index)], code);
        if (!text) return std::nullopt;
        // Width counts bytes, and longer text is never cut. With "{0,-8:D4}" the value 42 becomes
        // "0042" followed by four spaces.
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        if (text->size() < width) {
            if (alignment > 0) text->insert(0, width - text->size(), ' ');
            else text->append(width - text->size(), ' ');
        }
        out += *text;
        // The loop's own increment then steps past the closing brace.
        i = close;
    }
    return out;
}

std::string FormatOrParseError(std::string_view format, const std::vector<FormatArg>& args) {
    if (auto text = FormatText(format, args)) return *text;
    return "[Parse Error]: " + std::string(format);
}

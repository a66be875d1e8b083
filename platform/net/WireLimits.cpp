/*
 * Checks text and remote-call values against rules for what may be shown or carried. Escaped and
 * IsPrintableName walk a string with the same UTF-8 decoder and object to the same characters,
 * except that Escaped also rewrites the backslash. CheckRpc looks at sizes and finite numbers
 * alone and returns its complaint as text, empty when nothing is wrong.
 */
#include "platform/net/WireLimits.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace platform::net {

bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

namespace {

// Characters that change how the text around them is shown: direction marks, embeddings,
// overrides and isolates, and the line and paragraph separators.
bool IsInvisibleControl(uint32_t code) {
    return code == 0x061c || code == 0x200e || code == 0x200f || (code >= 0x2028 && code <= 0x202e) ||
           (code >= 0x2066 && code <= 0x2069);
}

// The code point starting at i and its length, or length 0 for a stray or ill-formed byte.
uint32_t Decode(std::string_view s, size_t i, size_t& length) {
    const auto c = static_cast<unsigned char>(s[i]);
    length = 0;
    if (c < 0x80) {
        length = 1;
        return c;
    }
    uint32_t code = 0;
    size_t n = 0;
    // The lead byte gives the length and the top bits, and each further byte adds six bits: e2 80
    // ae starts as 2, becomes 0x80, then 0x202e.
    if ((c & 0xe0) == 0xc0) n = 2, code = c & 0x1f;
    else if ((c & 0xf0) == 0xe0) n = 3, code = c & 0x0f;
    else if ((c & 0xf8) == 0xf0) n = 4, code = c & 0x07;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto next = static_cast<unsigned char>(s[i + k]);
        if ((next & 0xc0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3f);
    }
    // Refuses surrogates, values past Unicode's range and forms longer than needed: c0 af would
    // give 0x2f, below the 0x80 a two-byte form must reach. Lengths 0 and 1 never get here, so
    // their entries are filler.
    static constexpr uint32_t cSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < cSmallest[n] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    length = n;
    return code;
}

}  // namespace

std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char buffer[16];
    for (size_t i = 0; i < text.size();) {
        size_t length = 0;
        const uint32_t code = Decode(text, i, length);
        if (length == 0) {
            std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned char>(text[i]));
            out += buffer;
            // Only the bad byte is passed, so decoding resumes at the next one: e2 41 comes out as
            // \xe2 and then A.
            ++i;
            continue;
        }
        if (code < 0x20 || code == 0x7f || code == '\\' || (code >= 0x80 && code < 0xa0) || IsInvisibleControl(code)) {
            // Doubling the backslash keeps a literal \x0a in the input distinct from an escaped
            // newline.
            if (code == '\\') out += "\\\\";
            else if (code < 0x80) std::snprintf(buffer, sizeof buffer, "\\x%02x", code), out += buffer;
            else std::snprintf(buffer, sizeof buffer, "\\u%04x", code), out += buffer;
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

// An empty name passes, since it holds no character to refuse.
bool IsPrintableName(std::string_view name) {
    for (size_t i = 0; i < name.size();) {
        size_t length = 0;
        const uint32_t code = Decode(name, i, length);
        if (length == 0 || code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0) || IsInvisibleControl(code))
            return false;
        i += length;
    }
    return true;
}

// Stops at the first problem. nonFinite may be null; it turns true only for a bad vector number,
// which tells that case from a size fault.
std::string CheckRpc(const WireLimits& limits, std::string_view method, const RpcParams& params,
                     bool* nonFinite) {
    if (nonFinite) *nonFinite = false;
    if (method.empty() || method.size() > limits.maxNameBytes) return "method name length out of range";
    if (params.size() > limits.maxParams) return "too many parameters";
    for (size_t i = 0; i < params.size(); ++i) {
        const RpcValue& value = params[i];
        if (auto* s = std::get_if<std::string>(&value)) {
            if (s->size() > limits.maxStringBytes) return "string parameter " + std::to_string(i) + " too long";
        } else if (auto* v = std::get_if<glm::vec3>(&value)) {
            if (!IsFinite(*v)) {
                if (nonFinite) *nonFinite = true;
                return "vector parameter " + std::to_string(i) + " is not finite";
            }
        } else if (auto* a = std::get_if<std::vector<glm::vec3>>(&value)) {
            // Size comes first, so an over-long array is refused without scanning its elements.
            if (a->size() > limits.maxArrayCount) return "vector array parameter " + std::to_string(i) + " too long";
            for (const glm::vec3& e : *a) {
                if (!IsFinite(e)) {
                    if (nonFinite) *nonFinite = true;
                    return "vector array parameter " + std::to_string(i) + " is not finite";
                }
            }
        }
    }
    return {};
}

}  // namespace platform::net

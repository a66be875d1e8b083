/*
 * Checks names and calls against the wire rules without changing them or keeping state. CheckRpc
 * goes through a call in order and stops at the first fault, using IsFinite for its vectors.
 * IsPrintableName stands apart from it and walks a name one code point at a time.
 */
#include "platform/net/WireLimits.h"

#include <cmath>
#include <cstdint>

namespace platform::net {

bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsPrintableName(std::string_view name) {
    size_t i = 0;
    while (i < name.size()) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f) return false;
            ++i;
            continue;
        }
        // The length of the sequence from its lead byte, then its continuation bytes.
        size_t length = 0;
        uint32_t code = 0;
        // The high bits of the lead byte give the length and its low bits start the code point:
        // 0xE2 is 1110 0010, so three bytes, starting from 2. A stray continuation byte, or 0xF8
        // and above, matches no pattern and is refused.
        if ((c & 0xe0) == 0xc0) {
            length = 2;
            code = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            length = 3;
            code = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the name is refused before its missing bytes are read.
        if (i + length > name.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(name[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
            code = (code << 6) | (next & 0x3f);
        }
        // Indexed by length, the smallest code point that needs that many bytes. C0 AF decodes to
        // 0x2F, below 0x80, so this overlong slash is refused and a character has only one
        // accepted spelling. Surrogate halves are refused too.
        static constexpr uint32_t cSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < cSmallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        if (code < 0xa0) return false;  // C1 controls
        i += length;
    }
    return true;
}

std::string CheckRpc(const WireLimits& limits, std::string_view method, const RpcParams& params,
                     bool* nonFinite) {
    // Cleared first, so a flag left over from an earlier call cannot survive a return for another
    // fault.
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

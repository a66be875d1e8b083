#include "platform/net/WireLimits.h"

#include <cmath>

namespace platform::net {

bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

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

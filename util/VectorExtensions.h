// VectorExtensions: small helpers on glm vectors.
#pragma once

#include <span>

#include <glm/glm.hpp>

class VectorExtensions {
public:
    // The horizontal part (x, z) of a 3D vector.
    static glm::vec2 xz(const glm::vec3& v) { return {v.x, v.z}; }

    // Component-wise mean; no points give the zero vector.
    static glm::vec3 GetAverage(std::span<const glm::vec3> points);
    static glm::vec2 GetAverage(std::span<const glm::vec2> points);

    static glm::vec2 Clamp(const glm::vec2& v, const glm::vec2& min, const glm::vec2& max) {
        return glm::clamp(v, min, max);
    }
    static glm::vec3 Clamp(const glm::vec3& v, const glm::vec3& min, const glm::vec3& max) {
        return glm::clamp(v, min, max);
    }
};

/*
 * Averages points by summing them and dividing by their count, with empty input answered before
 * the division.
 */
#include "util/VectorExtensions.h"

glm::vec3 VectorExtensions::GetAverage(std::span<const glm::vec3> points) {
    if (points.empty()) return glm::vec3(0.0f);
    glm::vec3 sum(0.0f);
    for (const glm::vec3& p : points) sum += p;
    return sum / static_cast<float>(points.size());
}

glm::vec2 VectorExtensions::GetAverage(std::span<const glm::vec2> points) {
    if (points.empty()) return glm::vec2(0.0f);
    // The z added here stays 0 and is dropped: (0, 2) and (4, 4) give (2, 3).
    glm::vec3 sum(0.0f);
    for (const glm::vec2& p : points) sum += glm::vec3(p, 0.0f);
    glm::vec3 mean = sum / static_cast<float>(points.size());
    return {mean.x, mean.y};
}

/*
 * Converts between Euler angles, axes, directions and quaternions, and adds small scalar helpers.
 * Degrees become radians only at the glm and trigonometric calls, and inputs are normalized or
 * clamped where rounding could otherwise give NaN.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace platform::Math {

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis));
}

Quat Euler(const Vec3& d) {
    return AngleAxis(d.y, Up()) * AngleAxis(d.x, Right()) * AngleAxis(d.z, Forward());
}

static float Wrap360(float degrees) {
    // fmod keeps the sign, so -90 stays -90 and becomes 270. Values within 0.0001 of 360 become 0,
    // which hides rounding noise.
    float w = std::fmod(degrees, 360.0f);
    if (w < 0) w += 360.0f;
    if (w >= 360.0f - 1e-4f) w = 0.0f;
    return w;
}

Vec3 ToEuler(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Rotation matrix of yaw * pitch * roll; read pitch from the forward vector's height.
    const Vec3 f = q * Forward();
    const Vec3 u = q * Up();
    const Vec3 r = q * Right();
    // Rounding can push the height just past 1, where asin gives NaN. The minus is there because
    // positive pitch lowers +Z.
    float pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
    float yaw, roll;
    if (std::abs(f.y) < 0.9999f) {
        yaw = std::atan2(f.x, f.z);
        roll = std::atan2(r.y, u.y);
    } else {
        // Looking straight up or down: fold roll into yaw.
        roll = 0.0f;
        // Beyond about 89.2 degrees forward has almost no horizontal part, so yaw is read from the
        // right vector instead.
        yaw = std::atan2(-r.z, r.x);
    }
    return {Wrap360(pitch * Rad2Deg), Wrap360(yaw * Rad2Deg), Wrap360(roll * Rad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::length(forward) < 1e-6f) return Identity();
    Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // With forward and up both +Y, this gives +X as the right vector.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3{0, 0, -1}, f);  // forward parallel to up
    if (glm::length(r) < 1e-6f) r = Right();
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: local axes in world space
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * Rad2Deg;
}

bool Approximately(float a, float b, float epsilon) { return std::abs(a - b) <= epsilon; }
bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float MoveTowards(float current, float target, float maxDelta) {
    // Stops overshoot: from 9 towards 10 with a step of 3 gives 10, not 12.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace platform::Math

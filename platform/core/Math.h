// Math conventions, written once. Axes: +Y up, +Z forward, +X right (left-handed). Angles in
// degrees at the API. Euler angles apply Z (roll) first, then X (pitch), then Y (yaw):
// q = yaw * pitch * roll. A positive yaw turns +Z towards +X; a positive pitch tips +Z down.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace Math {
constexpr float Pi = 3.14159265358979323846f;
constexpr float Deg2Rad = Pi / 180.0f;
constexpr float Rad2Deg = 180.0f / Pi;

inline Vec3 Forward() { return {0, 0, 1}; }
inline Vec3 Up() { return {0, 1, 0}; }
inline Vec3 Right() { return {1, 0, 0}; }
inline Quat Identity() { return Quat(1, 0, 0, 0); }

Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
// Euler angles in degrees, each in [0, 360).
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose +Z looks along forward with +Y as close to up as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = {0, 1, 0});
float Angle(const Quat& a, const Quat& b);
bool Approximately(float a, float b, float epsilon = 1e-5f);
bool IsFinite(const Vec3& v);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
}  // namespace Math

}  // namespace platform

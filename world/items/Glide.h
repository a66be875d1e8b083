// Steps of a glide: move or turn towards a target by at most a given amount.
#pragma once

#include "platform/core/Math.h"

namespace TelvoStudios::ItemSystem {

inline platform::Vec3 MoveTowards(const platform::Vec3& from, const platform::Vec3& to, float maxStep) {
    const platform::Vec3 d = to - from;
    const float length = glm::length(d);
    return length <= maxStep || length < 1e-9f ? to : from + d / length * maxStep;
}

inline platform::Quat RotateTowards(const platform::Quat& from, const platform::Quat& to, float maxDegrees) {
    const float angle = platform::Math::Angle(from, to);
    if (angle <= maxDegrees || angle < 1e-6f) return to;
    return glm::slerp(from, to, maxDegrees / angle);
}

}  // namespace TelvoStudios::ItemSystem

/*
 * Stores keys in time order and blends between the two that surround the requested time. The
 * constructor and AddKey keep that order, which the binary search in Evaluate depends on.
 */
#include "platform/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace platform {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : mKeys(std::move(keys)) {
    std::stable_sort(mKeys.begin(), mKeys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero below, so one key holding the end value stands for the
    // line.
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v1, 0, 0}});
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe{t0, v0, 0, slope}, Keyframe{t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({Keyframe{t0, value, 0, 0}, Keyframe{t1, value, 0, 0}});
}

void AnimationCurve::AddKey(const Keyframe& key) {
    // upper_bound places a new key after those with the same time, matching the stable sort.
    auto at = std::upper_bound(mKeys.begin(), mKeys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    mKeys.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (mKeys.empty()) return 0;
    if (std::isnan(time) || time <= mKeys.front().time) return mKeys.front().value;
    if (time >= mKeys.back().time) return mKeys.back().value;
    // The two clamps above guarantee a key on both sides, so next is neither begin nor end.
    auto next = std::upper_bound(mKeys.begin(), mKeys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;  // a step
    const float t = (time - a.time) / dt;
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    // Tangents are slopes per unit of time, hence the dt factor. Linear(0, 0, 2, 10) at time 1
    // gives 1.25 + 5 - 1.25 = 5.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace platform

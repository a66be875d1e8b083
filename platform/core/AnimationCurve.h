// AnimationCurve: keys of (time, value, in tangent, out tangent), evaluated as a cubic
// Hermite spline between neighbouring keys and clamped to the first/last value outside them.
#pragma once

#include <cstddef>
#include <vector>

namespace platform {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("value", value);
        v("inTangent", inTangent);
        v("outTangent", outTangent);
    }
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;
    // Keeps the keys in time order.
    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return mKeys; }
    size_t length() const { return mKeys.size(); }

    template <class V>
    void Fields(V& v) {
        v("keys", mKeys);
    }

private:
    std::vector<Keyframe> mKeys;
};

}  // namespace platform

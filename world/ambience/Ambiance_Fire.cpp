#include "world/ambience/Ambiance_Fire.h"

#include "platform/content/Registry.h"
#include "platform/core/Random.h"

CABIN_REGISTER_COMPONENT(Ambiance_Fire);

// Only the upper half of the window moves, so the intensity is the mean of the last 21 values
// scaled by 21/40: a dim, restless glow.
void Ambiance_Fire::Update() {
    const size_t n = smoothing.size();
    float sum = 0;
    for (size_t i = 20; i < n; ++i) {
        smoothing[i - 1] = smoothing[i];
        sum += smoothing[i - 1];
    }
    const float value = platform::Random::Current().Value();
    smoothing[n - 1] = value;
    if (auto* light = GetComponent<platform::Light>()) light->intensity = (sum + value) / static_cast<float>(n);
}

/*
 * Draws uniform numbers from the current runtime's engine, or from a per-thread fallback.
 */
#include "platform/core/Random.h"

#include "platform/core/Runtime.h"

namespace platform {

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The distribution includes its upper bound, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(mEngine);
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(mEngine);
}

Random& Random::Current() {
    static thread_local Random none;
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetRandom() : none;
}

}  // namespace platform

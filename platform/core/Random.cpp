/*
 * Draws numbers for the current runtime and derives seeds for its named generators. Without a
 * runtime, both lookups fall back to a generator local to the thread.
 */
#include "platform/core/Random.h"

#include "platform/core/Runtime.h"

namespace platform {

int Random::Range(int min, int maxExclusive) {
    // An empty range draws nothing, so the sequence doesn't advance.
    if (maxExclusive <= min) return min;
    // The distribution includes both ends: Range(0, 3) draws from 0 to 2.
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

Random& Random::For(std::string_view purpose) {
    static thread_local Random none;
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetRandom(purpose) : none;
}

uint64_t Random::PurposeSeed(uint64_t seed, std::string_view purpose) {
    // FNV-1a of the name, then one splitmix64 step so near seeds and names land far apart.
    uint64_t h = 14695981039346656037ull;
    // Read as unsigned, since a sign-extended byte above 127 would change the hash.
    for (unsigned char c : purpose) h = (h ^ c) * 1099511628211ull;
    uint64_t z = seed ^ h;
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace platform

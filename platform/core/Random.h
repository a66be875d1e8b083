// Random: the device's seedable uniform generator. Same seed, same sequence.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class Random {
public:
    explicit Random(uint64_t seed = 0) : mEngine(seed) {}
    void Seed(uint64_t seed) { mEngine.seed(seed); }
    // Integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // Float in [min, max].
    float Range(float min, float max);
    float Value() { return Range(0.0f, 1.0f); }
    std::mt19937_64& Engine() { return mEngine; }

    // The generator of the current runtime.
    static Random& Current();

private:
    std::mt19937_64 mEngine;
};

}  // namespace platform

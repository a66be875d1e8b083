// Random: the device's seedable uniform generator. Same seed, same sequence.
//
// Current() is shared by everything on the device, so what it gives depends on every draw made
// before (a flicker draws each frame, and frames come at the wall clock's pace over a network).
// A choice that makes the game (where the keys lie, where the map marks them) draws from a
// generator of its own purpose, For("keys"): seeded from the device's seed and the purpose's
// name only, it gives the same sequence wherever and however fast the game is played.
#pragma once

#include <cstdint>
#include <random>
#include <string_view>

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
    // The current runtime's generator for one purpose (see above); made on first use.
    static Random& For(std::string_view purpose);
    // The seed of the generator for `purpose` on a device seeded with `seed`.
    static uint64_t PurposeSeed(uint64_t seed, std::string_view purpose);

private:
    std::mt19937_64 mEngine;
};

}  // namespace platform

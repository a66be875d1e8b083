// ArrayExtensions: in-place shuffle of a random-access sequence (std::vector, std::array,
// std::span). For each position i, entry i is swapped with entry i + r, r uniform in
// 0 .. length - i - 1. The random numbers come from the current device's generator unless a
// source is given: a std::uniform_random_bit_generator, or a callable
// int(int min, int maxExclusive) such as platform::Random::Range.
#pragma once

#include <concepts>
#include <iterator>
#include <random>
#include <utility>

#include "platform/core/Random.h"

class ArrayExtensions {
public:
    template <class Sequence, class Source>
    static Sequence& Shuffle(Sequence& array, Source&& source) {
        using std::size;
        const int length = static_cast<int>(size(array));
        for (int i = 0; i < length; ++i) {
            const int r = Draw(source, 0, length - i);
            using std::swap;
            swap(array[i], array[i + r]);
        }
        return array;
    }

    template <class Sequence>
    static Sequence& Shuffle(Sequence& array) {
        platform::Random& random = platform::Random::Current();
        return Shuffle(array, [&random](int min, int maxExclusive) { return random.Range(min, maxExclusive); });
    }

private:
    // Uniform in [min, maxExclusive); the range is never empty here.
    template <class Source>
    static int Draw(Source& source, int min, int maxExclusive) {
        if constexpr (std::uniform_random_bit_generator<std::remove_cvref_t<Source>>) {
            return std::uniform_int_distribution<int>(min, maxExclusive - 1)(source);
        } else {
            return static_cast<int>(source(min, maxExclusive));
        }
    }
};

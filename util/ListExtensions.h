// ListExtensions: helpers over std::vector. Shuffle is Fisher-Yates from the end, drawing from
// the current device's generator unless a source is given (as for ArrayExtensions::Shuffle).
#pragma once

#include <random>
#include <utility>
#include <vector>

#include "platform/core/Random.h"

class ListExtensions {
public:
    // Source: a std::uniform_random_bit_generator, or a callable int(int min, int maxExclusive).
    template <class T, class Source>
    static std::vector<T>& Shuffle(std::vector<T>& list, Source&& source) {
        for (int n = static_cast<int>(list.size()); n > 1; --n) {
            int k;
            if constexpr (std::uniform_random_bit_generator<std::remove_cvref_t<Source>>) {
                k = std::uniform_int_distribution<int>(0, n - 1)(source);
            } else {
                k = static_cast<int>(source(0, n));
            }
            using std::swap;
            swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n - 1)]);
        }
        return list;
    }

    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        platform::Random& random = platform::Random::Current();
        return Shuffle(list, [&random](int min, int maxExclusive) { return random.Range(min, maxExclusive); });
    }

    // Exchanges two entries (both must be in range) and returns the list.
    template <class T>
    static std::vector<T>& Swap(std::vector<T>& list, size_t a, size_t b) {
        using std::swap;
        swap(list.at(a), list.at(b));
        return list;
    }

    // True when both are absent; false when only one is; otherwise equal counts and entries.
    template <class T>
    static bool EqualsAll(const std::vector<T>* a, const std::vector<T>* b) {
        if (!a || !b) return a == b;
        return *a == *b;
    }
    template <class T>
    static bool EqualsAll(const std::vector<T>& a, const std::vector<T>& b) {
        return a == b;
    }
};

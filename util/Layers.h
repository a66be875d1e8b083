// Layers: the physics layers the game's scenes use, and mask helpers (layers 0..31).
#pragma once

#include <cstdint>

class Layers {
public:
    static constexpr int Lifts = 8;
    static constexpr int Rooms = 9;
    static constexpr int Interactable = 13;
    static constexpr int Hands = 14;
    static constexpr int Torch = 16;

    // The mask with only this layer's bit set.
    static constexpr int GetMask(int layer) { return static_cast<int>(1u << static_cast<unsigned>(layer)); }
    static constexpr bool IsInLayer(int layer, int mask) { return (mask & GetMask(layer)) != 0; }
};

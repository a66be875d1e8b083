// Keyboard keys for development aids.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class KeyCode : uint16_t {
    None = 0,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Space = 32,
    Return = 13,
    Escape = 27,
    UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276,
};

// "A", "Alpha1", "LeftArrow"; KeyCode::None when unknown.
KeyCode KeyCodeFromName(const std::string& name);
std::string KeyCodeName(KeyCode key);

}  // namespace platform

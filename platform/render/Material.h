// Material: the part of a surface the game changes (its colour). Each renderer owns its own.
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace platform {

struct Material {
    std::string name;
    Color color{1, 1, 1, 1};
    Color emissionColor{0, 0, 0, 1};

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("color", color);
        v("emissionColor", emissionColor);
    }
};

}  // namespace platform

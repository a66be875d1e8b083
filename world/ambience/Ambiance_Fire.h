// Ambiance_Fire: a fire's flicker: the light's intensity follows a running mean of random values.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Light.h"

class Ambiance_Fire : public platform::Behaviour {
public:
    platform::Ref<platform::Light> firelight;  // kept for the author; the flicker drives this object's light
    std::array<float, 40> smoothing{};

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("firelight", firelight);
    }

    void Update() override;
};

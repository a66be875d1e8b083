// RatioTransformModifier: on its first frame, moves the object to the authored local position
// of the screen's aspect ratio. Skipped in the writers' tool scene.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "ui/ScreenAspectRatio.h"

struct RatioPosition {
    platform::Vec3 Position{0, 0, 0};
    ::AspectRatio AspectRatio = ::AspectRatio::R_16x9;
    template <class V>
    void Fields(V& v) {
        v("Position", Position);
        v("AspectRatio", AspectRatio);
    }
};

class RatioTransformModifier : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> Camera;
    std::vector<RatioPosition> Positions{{{0, 0, 0}, ::AspectRatio::R_16x9}, {{0, 0, -1}, ::AspectRatio::R_4x3}};

    template <class V>
    void Fields(V& v) {
        v("Camera", Camera);
        v("Positions", Positions);
    }

    void Start() override;
    void SetCurrentRatio();
};

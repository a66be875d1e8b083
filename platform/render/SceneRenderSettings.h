// SceneRenderSettings: a scene's authored fog, applied to the render world when it is enabled.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/RenderWorld.h"

namespace platform {

class SceneRenderSettings : public Behaviour {
public:
    FogSettings fog;

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("fog", fog);
    }
    void OnEnable() override;
};

}  // namespace platform

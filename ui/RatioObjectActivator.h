// RatioObjectActivator: at creation, switches authored objects on and off for the screen's
// aspect ratio (the first record of that ratio). Skipped in the writers' tool scene.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "ui/ScreenAspectRatio.h"

struct RatioObject {
    ::AspectRatio AspectRatio = ::AspectRatio::R_16x9;
    std::vector<platform::Ref<platform::GameObject>> ObjectsToToggleOn;
    std::vector<platform::Ref<platform::GameObject>> ObjectsToToggleOff;
    template <class V>
    void Fields(V& v) {
        v("AspectRatio", AspectRatio);
        v("ObjectsToToggleOn", ObjectsToToggleOn);
        v("ObjectsToToggleOff", ObjectsToToggleOff);
    }
};

class RatioObjectActivator : public platform::Behaviour {
public:
    static constexpr const char* WRITERS_TOOL_SCENE = "WritersToolDev";

    platform::Ref<platform::GameObject> _Camera;
    std::vector<RatioObject> _RatioObjects;

    template <class V>
    void Fields(V& v) {
        v("_Camera", _Camera);
        v("_RatioObjects", _RatioObjects);
    }

    void Awake() override;
    void SetRatio(AspectRatio ratio);
};

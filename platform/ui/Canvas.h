// Canvas: the root of a widget tree and the space it is drawn in.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"

namespace platform {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;

    template <class V>
    void Fields(V& v) {
        v("renderMode", renderMode);
        v("sortingOrder", sortingOrder);
    }
};

}  // namespace platform

CABIN_ENUM_NAMES(platform::RenderMode, {platform::RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                 {platform::RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
                 {platform::RenderMode::WorldSpace, "WorldSpace"});

// Screen: the device's display size in pixels (per runtime). Tools and tests set it; layout and
// the aspect-ratio components read it. Outside a runtime it reads as 1920 x 1080.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Runtime.h"

namespace platform {

class Screen final : public RuntimeService {
public:
    explicit Screen(Runtime&) {}

    static int width();
    static int height();
    static Vec2 size() { return {static_cast<float>(width()), static_cast<float>(height())}; }
    static void SetResolution(int width, int height);

private:
    int mWidth = 1920;
    int mHeight = 1080;
};

}  // namespace platform

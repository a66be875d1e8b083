// Image: a sprite drawn in a colour, optionally filled only in part. With a hit-test threshold
// above 0 a touch counts only where the image's alpha reaches the threshold; the kit has no
// pixels, so the alpha at the touch point is the image colour's alpha.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

class Image final : public Graphic {
public:
    std::string sprite;
    float fillAmount = 1;
    float alphaHitTestMinimumThreshold = 0;

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        v("sprite", sprite);
        v("fillAmount", fillAmount);
        v("alphaHitTestMinimumThreshold", alphaHitTestMinimumThreshold);
    }

    bool AcceptsTouch() const override {
        return alphaHitTestMinimumThreshold <= 0 || color.a >= alphaHitTestMinimumThreshold;
    }
};

}  // namespace platform

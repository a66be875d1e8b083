// Graphic: base of the drawn widgets (Text, Image, RawImage). A touch lands on an object only
// through a graphic that is a raycast target and accepts the touch point.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Graphic : public Behaviour {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    template <class V>
    void Fields(V& v) {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }

    // Whether a touch on this graphic counts (shaped images refuse their transparent parts).
    virtual bool AcceptsTouch() const { return true; }
};

}  // namespace platform

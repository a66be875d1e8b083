// SlotLayout: the layout values a slot (screen, widget or popup) applies to the object it
// creates: offsetMin, offsetMax, the anchored 3D position, anchorMin, anchorMax, in that order,
// and a unit local scale. The pivot is stored but not applied.
#pragma once

#include "platform/core/Math.h"

namespace platform {
class GameObject;
}

struct SlotLayout {
    platform::Vec2 _OffsetMin{0, 0};
    platform::Vec2 _OffsetMax{0, 0};
    platform::Vec3 _AnchoredPos{0, 0, 0};
    platform::Vec2 _AnchorMin{0, 0};
    platform::Vec2 _AnchorMax{1, 1};
    platform::Vec2 _Pivot{0.5f, 0.5f};

    template <class V>
    void Fields(V& v) {
        v("_OffsetMin", _OffsetMin);
        v("_OffsetMax", _OffsetMax);
        v("_AnchoredPos", _AnchoredPos);
        v("_AnchorMin", _AnchorMin);
        v("_AnchorMax", _AnchorMax);
        v("_Pivot", _Pivot);
    }

    // Gives the object a RectTransform if it has none.
    void Apply(platform::GameObject& created) const;
};

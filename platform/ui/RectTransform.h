// RectTransform: the layout rectangle of a widget, relative to its parent's rectangle (or to
// the screen for a root). Anchors are fractions of the parent rectangle; the pivot is the
// fraction of this rectangle that the anchored position places. Offsets are the distances of
// the lower-left and upper-right corners from their anchors; setting one keeps the other.
// Units are screen pixels. The anchored position's depth is the Transform's local z.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 size() const { return {width, height}; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    bool operator==(const Rect&) const = default;
};

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    template <class V>
    void Fields(V& v) {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
    }

    Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2{1, 1} - pivot); }
    void SetOffsetMin(const Vec2& value);
    void SetOffsetMax(const Vec2& value);

    Vec3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vec3& value);

    // The size of the parent's rectangle: the nearest RectTransform above, else the screen.
    Vec2 ParentSize() const;
    // This rectangle in its own pivot-centred space.
    Rect rect() const;
    void SetSizeWithCurrentAnchors(const Vec2& size);
};

}  // namespace platform

/*
 * Turns drag deltas into a clamped scroll position: OnBeginDrag arms the drag, OnDrag does nothing
 * until then, and OnEndDrag disarms it.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>

namespace platform {

void ScrollRect::SetNormalizedPosition(const Vec2& value) {
    mNormalized = {std::clamp(value.x, 0.0f, 1.0f), std::clamp(value.y, 0.0f, 1.0f)};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (!isActiveAndEnabled()) return;
    mDragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!mDragging || !content) return;
    const RectTransform* view = viewport ? viewport.get() : GetComponent<RectTransform>();
    const Vec2 viewSize = view ? view->rect().size() : Vec2{0, 0};
    const Vec2 hidden = content->rect().size() - viewSize;
    Vec2 next = mNormalized;
    // Dragging up reveals what lies below (towards 0); dragging left reveals the right (towards 1).
    if (horizontal && hidden.x > 0) next.x -= data.delta.x / hidden.x;
    // Content 1000 high in a view 600 high hides 400, so a drag of 100 up lowers y by 0.25.
    // Content that fits hides nothing, and the check avoids dividing by zero or reversing the
    // direction.
    if (vertical && hidden.y > 0) next.y -= data.delta.y / hidden.y;
    SetNormalizedPosition(next);
}

void ScrollRect::OnEndDrag(PointerEventData& data) { mDragging = false; }

}  // namespace platform

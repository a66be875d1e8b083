/*
 * Derives a widget's rectangle on demand from its anchors and sizeDelta. Nothing is cached: rect()
 * asks ParentSize(), which calls rect() on the nearest RectTransform above, and so on up to the
 * screen.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Screen.h"

namespace platform {

void RectTransform::SetOffsetMin(const Vec2& value) {
    const Vec2 change = value - offsetMin();
    sizeDelta -= change;
    // With pivot 0.5, size 100 and position 0, moving offsetMin.x from -50 to -40 shrinks the
    // width to 90 and shifts the position to 5, so offsetMax.x stays 50.
    anchoredPosition += change * (Vec2{1, 1} - pivot);
}

void RectTransform::SetOffsetMax(const Vec2& value) {
    const Vec2 change = value - offsetMax();
    sizeDelta += change;
    anchoredPosition += change * pivot;
}

Vec3 RectTransform::anchoredPosition3D() const {
    return {anchoredPosition.x, anchoredPosition.y, transform().localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(const Vec3& value) {
    anchoredPosition = {value.x, value.y};
    Vec3 local = transform().localPosition();
    local.z = value.z;
    transform().SetLocalPosition(local);
}

Vec2 RectTransform::ParentSize() const {
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (auto* rt = p->GetComponent<RectTransform>()) return rt->rect().size();
    return Screen::size();
}

Rect RectTransform::rect() const {
    const Vec2 size = ParentSize() * (anchorMax - anchorMin) + sizeDelta;
    return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(const Vec2& size) {
    // Solves rect()'s size formula for sizeDelta: anchors 0 to 1 in a parent 800 wide need -200
    // for a width of 600.
    sizeDelta = size - ParentSize() * (anchorMax - anchorMin);
}

}  // namespace platform

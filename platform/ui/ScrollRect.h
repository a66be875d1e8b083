// ScrollRect: a viewport onto a larger content rectangle. Normalized positions run from 0 to 1
// (vertical 1 = top, horizontal 0 = left). A drag moves the content with the finger: the
// normalized position changes by the drag distance over the hidden part of the content.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/DragHandlers.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class ScrollRect : public Behaviour, public IDragHandlers {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;

    template <class V>
    void Fields(V& v) {
        v("content", content);
        v("viewport", viewport);
        v("horizontal", horizontal);
        v("vertical", vertical);
    }

    Vec2 normalizedPosition() const { return mNormalized; }
    void SetNormalizedPosition(const Vec2& value);
    float verticalNormalizedPosition() const { return mNormalized.y; }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition({mNormalized.x, value}); }
    float horizontalNormalizedPosition() const { return mNormalized.x; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition({value, mNormalized.y}); }
    bool isDragging() const { return mDragging; }

    void OnInitializePotentialDrag(PointerEventData& data) override {}
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

private:
    Vec2 mNormalized{0, 1};
    bool mDragging = false;
};

}  // namespace platform

// ScrollRectNested: a scroll view inside another one. A drag that starts across the direction
// this view cannot scroll goes to the parent scroll view for its whole length; any other drag
// is this view's own. Delivery to the parent is by drag message (broadcastmessage) or by a
// direct call.
#pragma once

#include "platform/core/Object.h"
#include "platform/ui/ScrollRect.h"

class ScrollRectNested : public platform::ScrollRect {
public:
    platform::Ref<platform::ScrollRect> parentScrollRect;
    bool broadcastmessage = true;

    template <class V>
    void Fields(V& v) {
        ScrollRect::Fields(v);
        v("parentScrollRect", parentScrollRect);
        v("broadcastmessage", broadcastmessage);
    }

    void SetParentScrollRect(platform::ScrollRect* parent) { parentScrollRect.Reset(parent); }
    bool routeToParent() const { return mRouteToParent; }

    void OnInitializePotentialDrag(platform::PointerEventData& data) override;
    void OnBeginDrag(platform::PointerEventData& data) override;
    void OnDrag(platform::PointerEventData& data) override;
    void OnEndDrag(platform::PointerEventData& data) override;

private:
    void ToParent(const char* message, platform::PointerEventData& data);
    bool mRouteToParent = false;
};

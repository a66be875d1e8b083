/*
 * The owner of a drag is chosen once, in OnBeginDrag, and kept in mRouteToParent for the OnDrag
 * and OnEndDrag calls that follow. What goes to the parent passes through ToParent, which does
 * nothing when no parent is set.
 */
#include "ui/ScrollRectNested.h"

#include <cmath>
#include <string_view>

#include "platform/content/Registry.h"
#include "platform/ui/DragHandlers.h"

CABIN_REGISTER_COMPONENT(ScrollRectNested);

void ScrollRectNested::ToParent(const char* message, platform::PointerEventData& data) {
    platform::ScrollRect* parent = parentScrollRect.get();
    if (!parent) return;
    if (broadcastmessage) {
        platform::SendDragMessage(parent->gameObject(), message, data);
        return;
    }
    const std::string_view m = message;
    if (m == "OnInitializePotentialDrag") parent->OnInitializePotentialDrag(data);
    else if (m == "OnBeginDrag") parent->OnBeginDrag(data);
    else if (m == "OnDrag") parent->OnDrag(data);
    else if (m == "OnEndDrag") parent->OnEndDrag(data);
}

void ScrollRectNested::OnInitializePotentialDrag(platform::PointerEventData& data) {
    // Both views get this call, because the direction that picks the owner is not known before
    // OnBeginDrag.
    ToParent("OnInitializePotentialDrag", data);
    ScrollRect::OnInitializePotentialDrag(data);
}

void ScrollRectNested::OnBeginDrag(platform::PointerEventData& data) {
    const float dx = std::fabs(data.delta.x), dy = std::fabs(data.delta.y);
    // With horizontal off and vertical on, a delta of (5, -2) gives 5 > 2 and goes to the parent;
    // equal amounts, such as (3, 3), stay here.
    mRouteToParent = (!horizontal && dx > dy) || (!vertical && dx < dy);
    if (mRouteToParent) ToParent("OnBeginDrag", data);
    else ScrollRect::OnBeginDrag(data);
}

void ScrollRectNested::OnDrag(platform::PointerEventData& data) {
    if (mRouteToParent) ToParent("OnDrag", data);
    else ScrollRect::OnDrag(data);
}

void ScrollRectNested::OnEndDrag(platform::PointerEventData& data) {
    if (mRouteToParent) ToParent("OnEndDrag", data);
    else ScrollRect::OnEndDrag(data);
    mRouteToParent = false;
}

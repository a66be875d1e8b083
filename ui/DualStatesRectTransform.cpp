/*
 * Copies one of two authored layouts onto the assigned rect transform, or onto this object's own
 * when none is assigned; with neither, SetValue changes nothing.
 */
#include "ui/DualStatesRectTransform.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(DualStatesRectTransform);

void DualStatesRectTransform::SetValue(States state) {
    platform::RectTransform* rt = _RectTransform ? _RectTransform.get() : GetComponent<platform::RectTransform>();
    if (!rt) return;
    const RectTransformState& value = state == States::State01 ? TransFormValue01 : TransFormValue02;
    rt->anchoredPosition = {value.AnchoredPosition.x, value.AnchoredPosition.y};
    rt->anchorMin = value.MinAnchors;
    rt->anchorMax = value.MaxAnchors;
}

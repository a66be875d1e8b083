/*
 * Writes the stored layout onto a newly created object, first making sure that there is a
 * RectTransform to hold it.
 */
#include "ui/SlotLayout.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

void SlotLayout::Apply(platform::GameObject& created) const {
    auto* rt = created.GetComponent<platform::RectTransform>();
    if (!rt) rt = created.AddComponent<platform::RectTransform>();
    rt->SetOffsetMin(_OffsetMin);
    rt->SetOffsetMax(_OffsetMax);
    rt->SetAnchoredPosition3D(_AnchoredPos);
    rt->anchorMin = _AnchorMin;
    rt->anchorMax = _AnchorMax;
    // Replaces whatever local scale the template brought with it.
    created.transform().SetLocalScale({1, 1, 1});
}

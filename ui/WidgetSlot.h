// WidgetSlot: the slot of one widget, made from "Prefabs/UI/Widgets/" + the name of _WidgetId.
// A missing widget template leaves it empty.
#pragma once

#include "ui/UISlotBase.h"
#include "ui/ViewID.h"

class WidgetSlot : public UISlotBase {
public:
    static constexpr const char* WIDGETS_PATH = "Prefabs/UI/Widgets/";

    WidgetSlot() : UISlotBase(false) {}
    Widgets _WidgetId = Widgets::StoreFront;

    template <class V>
    void Fields(V& v) {
        v("_WidgetId", _WidgetId);
        SlotFields(v);
    }

    void LoadWidgetOnRuntime();
};

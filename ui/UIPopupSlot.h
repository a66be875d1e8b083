// UIPopupSlot: the slot of one popup of a view; hidden at construction by default.
#pragma once

#include <memory>

#include "ui/UISlotBase.h"

class UIPopupSlot : public UISlotBase {
public:
    UIPopupSlot() : UISlotBase(true) {}
    std::shared_ptr<platform::Prefab> _PopupTemplate;

    template <class V>
    void Fields(V& v) {
        v("_PopupTemplate", _PopupTemplate);
        SlotFields(v);
    }

    void LoadPopupOnRuntime() { Fill(_PopupTemplate.get()); }
};

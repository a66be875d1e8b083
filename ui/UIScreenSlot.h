// UIScreenSlot: the slot of one screen of a view. A slot without a template is a place kept for
// a screen that is still to come.
#pragma once

#include <memory>

#include "ui/UISlotBase.h"

class UIScreenSlot : public UISlotBase {
public:
    UIScreenSlot() : UISlotBase(false) {}
    std::shared_ptr<platform::Prefab> _ScreenTemplate;

    template <class V>
    void Fields(V& v) {
        v("_ScreenTemplate", _ScreenTemplate);
        SlotFields(v);
    }

    void LoadScreenOnRuntime() { Fill(_ScreenTemplate.get()); }
};

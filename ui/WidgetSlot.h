// WidgetSlot: creates its widget from "Prefabs/UI/Widgets/" + the name of _WidgetId, once,
// when the view's widget collection is built. A missing widget template leaves it empty.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "ui/SlotLayout.h"
#include "ui/ViewID.h"

class WidgetSlot : public platform::Behaviour {
public:
    static constexpr const char* WIDGETS_PATH = "Prefabs/UI/Widgets/";

    Widgets _WidgetId = Widgets::StoreFront;
    bool _SpawnInEditor = false;
    bool _HideOnConstruction = false;
    SlotLayout _Layout;

    template <class V>
    void Fields(V& v) {
        v("_WidgetId", _WidgetId);
        v("_SpawnInEditor", _SpawnInEditor);
        v("_HideOnConstruction", _HideOnConstruction);
        _Layout.Fields(v);
    }

    void LoadWidgetOnRuntime();
    void ApplyHideOnConstruction();
    bool IsInit() const { return mIsInit; }
    platform::GameObject* CreatedObject() const { return mCreated.get(); }

private:
    bool mIsInit = false;
    platform::Ref<platform::GameObject> mCreated;
};

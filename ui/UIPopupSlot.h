// UIPopupSlot: creates its popup from a template, once, when the view's popup collection is
// built. Hidden at construction by default.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Resources.h"
#include "ui/SlotLayout.h"

class UIPopupSlot : public platform::Behaviour {
public:
    std::shared_ptr<platform::Prefab> _PopupTemplate;
    bool _SpawnInEditor = false;
    bool _HideOnConstruction = true;
    SlotLayout _Layout;

    template <class V>
    void Fields(V& v) {
        v("_PopupTemplate", _PopupTemplate);
        v("_SpawnInEditor", _SpawnInEditor);
        v("_HideOnConstruction", _HideOnConstruction);
        _Layout.Fields(v);
    }

    void LoadPopupOnRuntime();
    void ApplyHideOnConstruction();
    bool IsInit() const { return mIsInit; }
    platform::GameObject* CreatedObject() const { return mCreated.get(); }

private:
    bool mIsInit = false;
    platform::Ref<platform::GameObject> mCreated;
};

// UIScreenSlot: a placeholder in a view template that creates its screen from a template when
// the view's screen collection is built, once. A slot without a template stays empty: a place
// kept for a screen that is still to come.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Resources.h"
#include "ui/SlotLayout.h"

class UIScreenSlot : public platform::Behaviour {
public:
    std::shared_ptr<platform::Prefab> _ScreenTemplate;
    bool _SpawnInEditor = false;  // authoring aid only
    bool _HideOnConstruction = false;
    SlotLayout _Layout;

    template <class V>
    void Fields(V& v) {
        v("_ScreenTemplate", _ScreenTemplate);
        v("_SpawnInEditor", _SpawnInEditor);
        v("_HideOnConstruction", _HideOnConstruction);
        _Layout.Fields(v);
    }

    void LoadScreenOnRuntime();
    // The created screen is active exactly when the hide-at-construction flag is off.
    void ApplyHideOnConstruction();
    bool IsInit() const { return mIsInit; }
    platform::GameObject* CreatedObject() const { return mCreated.get(); }

private:
    bool mIsInit = false;
    platform::Ref<platform::GameObject> mCreated;
};

// UISlotBase: a placeholder in a view template that creates its content (a screen, a popup or a
// widget) from a template once, when the view's collection is built, and lays it out in the slot.
// A slot without a template stays empty.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Resources.h"
#include "ui/SlotLayout.h"

class UISlotBase : public platform::Behaviour {
public:
    bool _SpawnInEditor = false;  // authoring aid only
    bool _HideOnConstruction = false;
    SlotLayout _Layout;

    // The created object is active exactly when the hide-at-construction flag is off.
    void ApplyHideOnConstruction();
    bool IsInit() const { return mIsInit; }
    platform::GameObject* CreatedObject() const { return mCreated.get(); }

protected:
    explicit UISlotBase(bool hideOnConstruction) : _HideOnConstruction(hideOnConstruction) {}
    template <class V>
    void SlotFields(V& v) {
        v("_SpawnInEditor", _SpawnInEditor);
        v("_HideOnConstruction", _HideOnConstruction);
        _Layout.Fields(v);
    }
    // Creates the content from the template the first time only.
    void Fill(const platform::Prefab* content);

private:
    bool mIsInit = false;
    platform::Ref<platform::GameObject> mCreated;
};

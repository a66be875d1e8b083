#include "ui/UIPopupSlot.h"

#include "platform/content/Registry.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

CABIN_REGISTER_COMPONENT(UIPopupSlot);

void UIPopupSlot::LoadPopupOnRuntime() {
    if (mIsInit) return;
    mIsInit = true;
    if (!_PopupTemplate) return;
    platform::GameObject* created = runtime().GetResources().Instantiate(*_PopupTemplate, &transform());
    if (!created) return;
    mCreated = created;
    _Layout.Apply(*created);
}

void UIPopupSlot::ApplyHideOnConstruction() {
    if (mCreated) mCreated->SetActive(!_HideOnConstruction);
}

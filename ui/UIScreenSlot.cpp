#include "ui/UIScreenSlot.h"

#include "platform/content/Registry.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

CABIN_REGISTER_COMPONENT(UIScreenSlot);

void UIScreenSlot::LoadScreenOnRuntime() {
    if (mIsInit) return;
    mIsInit = true;
    if (!_ScreenTemplate) return;
    platform::GameObject* created = runtime().GetResources().Instantiate(*_ScreenTemplate, &transform());
    if (!created) return;
    mCreated = created;
    _Layout.Apply(*created);
}

void UIScreenSlot::ApplyHideOnConstruction() {
    if (mCreated) mCreated->SetActive(!_HideOnConstruction);
}

#include "ui/WidgetSlot.h"

#include "platform/content/Registry.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

CABIN_REGISTER_COMPONENT(WidgetSlot);

void WidgetSlot::LoadWidgetOnRuntime() {
    if (mIsInit) return;
    mIsInit = true;
    auto widget = runtime().GetResources().Load<platform::Prefab>(WIDGETS_PATH + platform::EnumName(_WidgetId));
    if (!widget) return;
    platform::GameObject* created = runtime().GetResources().Instantiate(*widget, &transform());
    if (!created) return;
    mCreated = created;
    created->transform().SetLocalScale({1, 1, 1});
    _Layout.Apply(*created);
}

void WidgetSlot::ApplyHideOnConstruction() {
    if (mCreated) mCreated->SetActive(!_HideOnConstruction);
}

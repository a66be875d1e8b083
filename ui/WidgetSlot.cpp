/*
 * Loads the template named after a slot's widget id and fills the slot, unless it is already
 * initialised.
 */
#include "ui/WidgetSlot.h"

#include "platform/content/Registry.h"
#include "platform/core/Runtime.h"

CABIN_REGISTER_COMPONENT(WidgetSlot);

void WidgetSlot::LoadWidgetOnRuntime() {
    if (IsInit()) return;
    auto widget = runtime().GetResources().Load<platform::Prefab>(WIDGETS_PATH + platform::EnumName(_WidgetId));
    Fill(widget.get());
}

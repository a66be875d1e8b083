/*
 * Registers the filter that refuses touches on inactive objects as a component.
 */
#include "ui/IgnoreUiRaycastWhenInactive.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(IgnoreUiRaycastWhenInactive);

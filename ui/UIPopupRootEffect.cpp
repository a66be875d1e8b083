/*
 * Registers UIPopupRootEffect, a marker component that adds no behaviour of its own.
 */
#include "ui/UIPopupRootEffect.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(UIPopupRootEffect);

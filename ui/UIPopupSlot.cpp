/*
 * Registers UIPopupSlot as a component; filling and hiding come from UISlotBase.
 */
#include "ui/UIPopupSlot.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(UIPopupSlot);

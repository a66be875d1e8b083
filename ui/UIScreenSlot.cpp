/*
 * Registers UIScreenSlot as a component; filling and hiding come from UISlotBase.
 */
#include "ui/UIScreenSlot.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(UIScreenSlot);

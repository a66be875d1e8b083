/*
 * Makes the trigger map record known to the asset registry.
 */
#include "triggers/TriggerMapData.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_ASSET(TriggerMapData);

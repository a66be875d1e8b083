/*
 * Registers TriggerData with the content registry as an asset type.
 */
#include "triggers/TriggerData.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_ASSET(TriggerData);

/*
 * Registers EnvironmentData as an asset type with the content registry.
 */
#include "data/EnvironmentData.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_ASSET(EnvironmentData);

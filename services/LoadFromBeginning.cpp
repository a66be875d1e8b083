/*
 * Registers the marker component; its one setting needs no further code.
 */
#include "services/LoadFromBeginning.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(LoadFromBeginning);

/*
 * Registers the win and lose page component with the content registry.
 */
#include "director/EndScreen.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(EndScreen);

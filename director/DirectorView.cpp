/*
 * Registers the Director's view component with the content registry.
 */
#include "director/DirectorView.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(DirectorView);

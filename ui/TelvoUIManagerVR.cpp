/*
 * Registers TelvoUIManagerVR as a component; its view handling comes from TelvoUIManagerVRBase.
 */
#include "ui/TelvoUIManagerVR.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(TelvoUIManagerVR);

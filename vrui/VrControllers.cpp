/*
 * Registers two components whose classes are written entirely in their headers.
 */
#include "platform/content/Registry.h"
#include "vrui/VRButtonController.h"
#include "vrui/VRPlayerController.h"

CABIN_REGISTER_COMPONENT(VRPlayerController);
CABIN_REGISTER_COMPONENT(VRButtonController);

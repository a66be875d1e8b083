/*
 * Passes AudioData to the registry's macro; nothing else is defined here.
 */
#include "data/AudioData.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_ASSET(AudioData);

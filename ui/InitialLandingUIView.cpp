/*
 * Registers the overlay view whose id is ViewID::None as a component.
 */
#include "ui/InitialLandingUIView.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(InitialLandingUIView);

// Registrations of the header-only front-end screens.
#include "director/LandingScreen.h"
#include "director/RestartScreen.h"
#include "director/WarningScreen.h"
#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(WarningScreen);
CABIN_REGISTER_COMPONENT(RestartScreen);
CABIN_REGISTER_COMPONENT(DirectorLandingScreen);

// Registrations of the console's header-only components.
#include "director/DirectorMainGameScreenActIcon.h"
#include "director/DirectorTriggerButton.h"
#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(DirectorTriggerButton);
CABIN_REGISTER_COMPONENT(DirectorMainGameScreenActIcon);

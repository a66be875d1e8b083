/*
 * Shows a loading sub-screen by activating its object; hiding deactivates the object and then
 * destroys it for good.
 */
#include "services/LoadingSubScreenGeneric.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"

CABIN_REGISTER_COMPONENT(LoadingSubScreenGeneric);

void LoadingSubScreenGeneric::Show() { gameObject().SetActive(true); }

void LoadingSubScreenGeneric::Hide() {
    gameObject().SetActive(false);
    platform::Object::Destroy(&gameObject());
}

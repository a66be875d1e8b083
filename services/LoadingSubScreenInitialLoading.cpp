/*
 * Routes the loading screen's messages into a text field from Show until Hide, which destroys the
 * object.
 */
#include "services/LoadingSubScreenInitialLoading.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "services/LoadingScreen.h"

CABIN_REGISTER_COMPONENT(LoadingSubScreenInitialLoading);

void LoadingSubScreenInitialLoading::Show() {
    if (LoadingScreen* screen = LoadingScreen::Get()) {
        // The callback may outlive this component, so it holds a Ref and tests it on each message.
        platform::Ref<LoadingSubScreenInitialLoading> self(this);
        screen->OnUpdateText = [self](const std::string& message) {
            if (self) self->SetMessage(message);
        };
    }
    gameObject().SetActive(true);
}

void LoadingSubScreenInitialLoading::Hide() {
    // Clears the callback whoever set it, so hide this before another sub-screen installs its own.
    if (LoadingScreen* screen = LoadingScreen::Get()) screen->OnUpdateText = nullptr;
    gameObject().SetActive(false);
    platform::Object::Destroy(&gameObject());
}

void LoadingSubScreenInitialLoading::SetMessage(const std::string& message) {
    if (_TextField) _TextField->text = message;
}

#include "platform/ui/Button.h"

namespace platform {

bool Button::Press() {
    if (!IsInteractable()) return false;
    mPressed = true;
    onPress.Invoke();
    return true;
}

bool Button::Release() {
    if (!mPressed) return false;
    mPressed = false;
    onRelease.Invoke();  // raised even if the button became non-interactable while held
    return true;
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace platform

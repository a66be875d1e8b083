#include "platform/ui/InputField.h"

namespace platform {

void InputField::SetText(std::string text) {
    if (characterLimit > 0 && text.size() > static_cast<size_t>(characterLimit)) text.resize(characterLimit);
    if (text == mText) return;
    mText = std::move(text);
    onValueChanged.Invoke(mText);
}

bool InputField::Type(std::string text) {
    if (!IsInteractable()) return false;
    SetText(std::move(text));
    onEndEdit.Invoke(mText);
    return true;
}

}  // namespace platform

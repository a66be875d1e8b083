/*
 * Typing and setting by code share SetText, which clips first and compares afterwards, so input
 * that clips back to the current text raises no onValueChanged.
 */
#include "platform/ui/InputField.h"

namespace platform {

namespace {
// Cuts UTF-8 text after `limit` code points, never inside one (a continuation byte is 10xxxxxx).
void ClipToCodePoints(std::string& text, size_t limit) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // With limit 2, "añb" is cut at the b, the third lead byte, and keeps 3 bytes.
        if (seen++ == limit) {
            text.resize(i);
            return;
        }
    }
}
}  // namespace

void InputField::SetText(std::string text) {
    if (characterLimit > 0) ClipToCodePoints(text, static_cast<size_t>(characterLimit));
    if (text == mText) return;
    mText = std::move(text);
    ShowPlaceholder();
    onValueChanged.Invoke(mText);
}

void InputField::ShowPlaceholder() {
    if (placeholder) placeholder->SetEnabled(mText.empty());
}

bool InputField::Type(std::string text) {
    if (!IsInteractable()) return false;
    SetText(std::move(text));
    // Raised even when the text stayed the same.
    onEndEdit.Invoke(mText);
    return true;
}

}  // namespace platform

/*
 * Switches information pages and their buttons, keeping no state of its own: the caller pairs each
 * Open with a Close for the same page and button. Null arguments are skipped one by one, so a
 * panel may lack a title or a scroll view.
 */
#include "ui/InfoPages.h"

#include "platform/ui/RectTransform.h"
#include "ui/ButtonTextColourSwitch.h"

namespace InfoPages {

namespace {
void SetColourSwitch(platform::Button* button, bool enabled) {
    if (!button) return;
    if (auto* colours = button->gameObject().GetComponent<ButtonTextColourSwitch>()) colours->SetColourEnabled(enabled);
}
}  // namespace

void Open(platform::GameObject* page, platform::Button* button, platform::ScrollRect* scroll, platform::Text* title) {
    if (page) page->SetActive(true);
    SetColourSwitch(button, false);
    if (button) button->interactable = false;
    if (scroll && page) scroll->content = page->GetComponent<platform::RectTransform>();
    // The label is searched among inactive children too; if the button has none, the title keeps
    // its old text.
    if (title && button)
        if (auto* label = button->gameObject().GetComponentInChildren<platform::Text>(true)) title->text = label->text;
}

// Leaves the scroll content and the title as they are; the next Open replaces them.
void Close(platform::GameObject* page, platform::Button* button) {
    if (page) page->SetActive(false);
    if (button) button->interactable = true;
    SetColourSwitch(button, true);
}

platform::Routine ScrollToTopNextFrame(platform::Ref<platform::ScrollRect> scroll) {
    co_await platform::NextFrame();
    // Tested after the wait, because the scroll view may have been destroyed during that frame.
    if (scroll) scroll->SetVerticalNormalizedPosition(1);
}

}  // namespace InfoPages

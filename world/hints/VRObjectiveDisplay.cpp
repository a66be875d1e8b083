/*
 * Gives one objective line one of three looks by recolouring its box, checkmark and text, skipping
 * whichever of them is unset.
 */
#include "world/hints/VRObjectiveDisplay.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(VRObjectiveDisplay);

void VRObjectiveDisplay::Hide(const std::string& baseText) {
    if (_Checkmark) _Checkmark->color = _BlankColour;
    if (_Box) _Box->color = _FadedColour;
    if (_ObjectiveText) {
        _ObjectiveText->color = _FadedColour;
        // An empty baseText falls back to the blank line in mBaseText.
        _ObjectiveText->text = baseText.empty() ? mBaseText : baseText;
    }
}

void VRObjectiveDisplay::Show(const std::string& text) {
    if (_Checkmark) _Checkmark->color = _FadedColour;
    if (_Box) _Box->color = _CompletedColour;
    if (_ObjectiveText) {
        _ObjectiveText->color = _CompletedColour;
        _ObjectiveText->text = text;
    }
}

void VRObjectiveDisplay::Complete() {
    if (_Checkmark) _Checkmark->color = _CompletedColour;
    if (_Box) _Box->color = _CompletedColour;
    // Only the colour changes; the wording is left as it stands.
    if (_ObjectiveText) _ObjectiveText->color = _FadedColour;
}

/*
 * Switches a label's colour from the press and release events of a button, subscribed once in
 * Awake.
 */
#include "ui/ButtonTextColourSwitch.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(ButtonTextColourSwitch);

void ButtonTextColourSwitch::Awake() {
    // A button assigned in the fields wins; otherwise the one on this object is used.
    if (!_Button) _Button = GetComponent<platform::Button>();
    if (!_Button) return;
    // The button raises press only while interactable.
    mOnPress = _Button->onPress.Add([this] { SetColourEnabled(false); });
    mOnRelease = _Button->onRelease.Add([this] { SetColourEnabled(true); });
}

void ButtonTextColourSwitch::SetColourEnabled(bool enabled) {
    if (_colourSwitchGraphic) _colourSwitchGraphic->color = enabled ? _EnabledColour : _DisabledColour;
}

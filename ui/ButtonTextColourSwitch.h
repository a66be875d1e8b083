// ButtonTextColourSwitch: a button's label darkens while the button is held and brightens when
// it is let go. SetColourEnabled picks either colour directly (a selected page's button).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

class ButtonTextColourSwitch : public platform::Behaviour {
public:
    platform::Ref<platform::Graphic> _colourSwitchGraphic;
    platform::Ref<platform::Button> _Button;
    platform::Color _DisabledColour{0, 0, 0, 1};
    platform::Color _EnabledColour{1, 1, 1, 1};

    template <class V>
    void Fields(V& v) {
        v("_colourSwitchGraphic", _colourSwitchGraphic);
        v("_Button", _Button);
        v("_DisabledColour", _DisabledColour);
        v("_EnabledColour", _EnabledColour);
    }

    void Awake() override;
    // Named apart from the component's own enabled switch (Component::SetEnabled).
    void SetColourEnabled(bool enabled);

private:
    platform::Subscription mOnPress;
    platform::Subscription mOnRelease;
};

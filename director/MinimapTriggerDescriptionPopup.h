// MinimapTriggerDescriptionPopup: the place a trigger's picture and description would show.
// It shows nothing yet: a tap fires the trigger, and a long press only cancels it.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class MinimapTriggerDescriptionPopup : public platform::Behaviour {
public:
    platform::Ref<platform::Image> _TriggerIcon;
    platform::Ref<platform::Text> _TriggerDescriptionText;

    template <class V>
    void Fields(V& v) {
        v("_TriggerIcon", _TriggerIcon);
        v("_TriggerDescriptionText", _TriggerDescriptionText);
    }

    void ShowPopup(const std::string& sprite, const std::string& description) {}
    void HidePopup() {}
};

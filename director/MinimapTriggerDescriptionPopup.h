// MinimapTriggerDescriptionPopup: a trigger's picture and description, shown while its button
// is held (a hold never fires the trigger), so the Director can read what a scare does.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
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

    void ShowPopup(const std::string& sprite, const std::string& description) {
        if (_TriggerIcon && !sprite.empty()) _TriggerIcon->sprite = sprite;
        if (_TriggerDescriptionText) _TriggerDescriptionText->text = description;
        gameObject().SetActive(true);
    }
    void HidePopup() { gameObject().SetActive(false); }
};

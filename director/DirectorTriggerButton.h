// DirectorTriggerButton: a plain labelled button of a trigger; a tap switches it off and then
// reports its trigger text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

class DirectorTriggerButton : public platform::Behaviour, public platform::IUiHandler {
public:
    platform::Ref<platform::Button> _Button;
    platform::Ref<platform::Text> _ButtonText;
    std::string TriggerString;

    template <class V>
    void Fields(V& v) {
        v("_Button", _Button);
        v("_ButtonText", _ButtonText);
    }

    void SetUpButton(std::function<void(const std::string&)> onClick, const std::string& triggerString) {
        TriggerString = triggerString;
        if (_ButtonText) _ButtonText->text = triggerString;
        mOnClick = std::move(onClick);
    }
    void OnClick() {
        SetButtonInteractable(false);
        if (auto onClick = mOnClick) onClick(TriggerString);
    }
    void SetButtonInteractable(bool interactable) {
        if (_Button) _Button->interactable = interactable;
    }
    bool OnUiCall(std::string_view method, std::string_view) override {
        if (method != "OnClick") return false;
        OnClick();
        return true;
    }

private:
    std::function<void(const std::string&)> mOnClick;
};

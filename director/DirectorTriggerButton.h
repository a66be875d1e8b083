// DirectorTriggerButton: a plain labelled button of a trigger; a tap switches it off and then
// reports its trigger text.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiMethods.h"

// Keeps one callback and one string, both stored by SetUpButton, and hands the string to the
// callback when a tap arrives through OnClick. SetUpButton leaves the interactable state alone, so
// an owner that wants a second tap must call SetButtonInteractable(true).
class DirectorTriggerButton : public platform::Behaviour {
public:
    platform::Ref<platform::Button> _Button;
    platform::Ref<platform::Text> _ButtonText;
    std::string TriggerString;

    template <class V>
    void Fields(V& v) {
        v("_Button", _Button);
        v("_ButtonText", _ButtonText);
    }

    template <class M>
    static void UiMethods(M& m) {
        m("OnClick", &DirectorTriggerButton::OnClick);
    }

    void SetUpButton(std::function<void(const std::string&)> onClick, const std::string& triggerString) {
        TriggerString = triggerString;
        if (_ButtonText) _ButtonText->text = triggerString;
        mOnClick = std::move(onClick);
    }
    void OnClick() {
        SetButtonInteractable(false);
        // The callback runs from a copy, so it may call SetUpButton and replace mOnClick without
        // destroying the function being executed.
        if (auto onClick = mOnClick) onClick(TriggerString);
    }
    void SetButtonInteractable(bool interactable) {
        if (_Button) _Button->interactable = interactable;
    }

private:
    std::function<void(const std::string&)> mOnClick;
};

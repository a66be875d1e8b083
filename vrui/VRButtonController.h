// VRButtonController: the handler world buttons bind to; it reports which button was pressed.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/ui/UiEvent.h"

class VRButtonController : public platform::Behaviour, public platform::IUiHandler {
public:
    void OnClickButton(const std::string& id) { platform::Log::Info("Pressed button: " + id); }
    bool OnUiCall(std::string_view method, std::string_view argument) override {
        if (method != "OnClickButton") return false;
        OnClickButton(std::string(argument));
        return true;
    }
};

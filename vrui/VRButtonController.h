// VRButtonController: the handler world buttons bind to; it reports which button was pressed.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Log.h"

class VRButtonController : public platform::Behaviour {
public:
    void OnClickButton(const std::string& id) { platform::Log::Info("Pressed button: " + id); }
    template <class M>
    static void UiMethods(M& m) {
        m("OnClickButton", &VRButtonController::OnClickButton);
    }
};

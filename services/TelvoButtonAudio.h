// TelvoButtonAudio: plays an audio module when its button is clicked (bind "OnClickButton")
// or released; with _CancelPlayAfterPress the module is stopped again at once, which fades it
// out when the module fades.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/UiEvent.h"

class TelvoButtonAudio : public platform::Behaviour, public platform::IUiHandler {
public:
    std::string _AudioModuleId;
    bool _CancelPlayAfterPress = false;

    template <class V>
    void Fields(V& v) {
        v("_AudioModuleId", _AudioModuleId);
        v("_CancelPlayAfterPress", _CancelPlayAfterPress);
    }

    void OnClickButton();
    bool OnUiCall(std::string_view method, std::string_view argument) override;

    void Start() override;

private:
    platform::Subscription mReleased;
};

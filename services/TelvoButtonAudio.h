// TelvoButtonAudio: plays an audio module when its button is clicked (bind "OnClickButton")
// or released; with _CancelPlayAfterPress the module is stopped again at once, which fades it
// out when the module fades.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class TelvoButtonAudio : public platform::Behaviour {
public:
    std::string _AudioModuleId;
    bool _CancelPlayAfterPress = false;

    template <class V>
    void Fields(V& v) {
        v("_AudioModuleId", _AudioModuleId);
        v("_CancelPlayAfterPress", _CancelPlayAfterPress);
    }
    template <class M>
    static void UiMethods(M& m) {
        m("OnClickButton", &TelvoButtonAudio::OnClickButton);
    }

    void OnClickButton();

    void Start() override;

private:
    platform::Subscription mReleased;
};

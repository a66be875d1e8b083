/*
 * Turns a button release or a bound click into a play request to the audio controller. The
 * controller is looked up at each press, so it may appear after this component has started.
 */
#include "services/TelvoButtonAudio.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "services/TelvoAudioController.h"

CABIN_REGISTER_COMPONENT(TelvoButtonAudio);

// The handler captures this component directly, and the subscription is kept in mReleased. Without
// a Button on the object, only a bound OnClickButton can trigger the sound.
void TelvoButtonAudio::Start() {
    if (auto* button = GetComponent<platform::Button>()) mReleased = button->onRelease.Add([this] { OnClickButton(); });
}

void TelvoButtonAudio::OnClickButton() {
    TelvoAudioController* controller = TelvoAudioController::Get();
    if (!controller) {
        platform::Log::Error("TelvoButtonAudio (" + gameObject().Path() + "): no TelvoAudioController to play [" +
                             _AudioModuleId + "].");
        return;
    }
    controller->PlayAudioModule(_AudioModuleId);
    // Stopping must follow playing, since PlayAudio cancels a running fade.
    if (_CancelPlayAfterPress) controller->StopAudioModule(_AudioModuleId);
}

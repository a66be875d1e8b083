/*
 * Runs the configured list of sound ids through the audio controller as one set, started on the
 * first frame only on the Actor's device; without an audio controller, starting and stopping both
 * do nothing.
 */
#include "world/ambience/StartupAudioController.h"

#include "common/PlayerType.h"
#include "platform/content/Registry.h"
#include "services/TelvoAudioController.h"

CABIN_REGISTER_COMPONENT(StartupAudioController);

void StartupAudioController::Start() {
    if (PlayerType::CurrentType() == VRPlayerType::Actor) PlayStartupAudio();
}

void StartupAudioController::PlayStartupAudio() {
    if (TelvoAudioController* audio = TelvoAudioController::Get())
        for (auto& id : _StartupAudioIds) audio->PlayAudioModule(id);
}

void StartupAudioController::StopStartupAudio() {
    if (TelvoAudioController* audio = TelvoAudioController::Get())
        for (auto& id : _StartupAudioIds) audio->StopAudioModule(id);
}

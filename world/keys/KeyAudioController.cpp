/*
 * Plays the sound authored for the found-keys count whenever the manager announces one. The
 * manager must exist by Awake, as the subscription is made only there.
 */
#include "world/keys/KeyAudioController.h"

#include "platform/content/Registry.h"
#include "services/TelvoAudioController.h"
#include "world/keys/KeyObjectManager.h"

CABIN_REGISTER_COMPONENT(KeyAudioController);

void KeyAudioController::Awake() {
    if (KeyObjectManager* manager = KeyObjectManager::Get())
        mCollected = manager->OnCollectedKeysChanged.Add([this](int count) { PlayCue(count); });
}

void KeyAudioController::PlayCue(int count) {
    for (auto& cue : _KeyAudioCues) {
        // A count without a cue stays silent; of two cues with the same count, the first wins.
        if (cue.KeyIndex != count) continue;
        if (TelvoAudioController* audio = TelvoAudioController::Get()) audio->PlayAudioModule(cue.AudioId);
        return;
    }
}

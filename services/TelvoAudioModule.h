// TelvoAudioModule: a sound placed in a scene, beside the AudioSource that plays it. It
// registers with the audio controller under its id (UniqueInstanceId, or else its record's
// id) and plays its AudioData record when asked: the record's clip and volume, the module's
// looping and 3D setting. Stopping with UseFadeOut lowers the volume to 0 over FadeTime
// seconds of game time first.
#pragma once

#include <memory>
#include <string>

#include "data/AudioData.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class AudioSource;
}

class TelvoAudioController;

class TelvoAudioModule : public platform::Behaviour {
public:
    std::string UniqueInstanceId;
    std::shared_ptr<::AudioData> AudioData;
    bool PlayOnAwake = false;
    bool Is3d = false;
    bool IsLooping = false;
    bool UseFadeOut = false;
    float FadeTime = 1.0f;

    template <class V>
    void Fields(V& v) {
        v("UniqueInstanceId", UniqueInstanceId);
        v("AudioData", AudioData);
        v("PlayOnAwake", PlayOnAwake);
        v("Is3d", Is3d);
        v("IsLooping", IsLooping);
        v("UseFadeOut", UseFadeOut);
        v("FadeTime", FadeTime);
    }

    std::string GetInstanceId() const;
    // Restarts the sound; a fade still running is cancelled, since the record's volume is back.
    void PlayAudio();
    void StopAudio();
    bool IsFadingOut() const { return mIsFadingOut; }
    platform::AudioSource* Source() const { return mAudioSource.get(); }

    void Awake() override;
    // Registers the modules of the device that were made before its controller.
    static void RegisterWaitingModules(TelvoAudioController& controller);
    void Update() override;
    void OnDestroy() override;

private:
    void Register(TelvoAudioController& controller);
    platform::Ref<platform::AudioSource> mAudioSource;
    bool mIsFadingOut = false;
};

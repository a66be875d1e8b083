// AudioData: one sound record ("Data/Audio/<Id>"), referred to directly by the audio modules
// that play it. The clip is named by id: audio is state only, there are no samples.
#pragma once

#include <string>

#include "data/ITelvoAudio.h"
#include "platform/core/Resources.h"

class AudioData : public platform::Asset, public ITelvoAudio {
public:
    std::string _Id;
    float _Volume = 1.0f;
    std::string _AudioClip;
    TelvoAudioType _AudioType = TelvoAudioType::SFX;

    const std::string& Id() const override { return _Id; }
    void SetId(std::string id) override { _Id = std::move(id); }
    const std::string& AudioClip() const override { return _AudioClip; }
    void SetAudioClip(std::string clip) override { _AudioClip = std::move(clip); }
    float Volume() const override { return _Volume; }
    void SetVolume(float volume) override { _Volume = volume; }
    TelvoAudioType AudioType() const override { return _AudioType; }
    void SetAudioType(TelvoAudioType type) override { _AudioType = type; }

    template <class V>
    void Fields(V& v) {
        v("_Id", _Id);
        v("_Volume", _Volume);
        v("_AudioClip", _AudioClip);
        v("_AudioType", _AudioType);
    }
};

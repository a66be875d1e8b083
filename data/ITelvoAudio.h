// ITelvoAudio: a sound record: which clip, how loud, what kind of sound.
#pragma once

#include <string>

#include "data/ITelvoData.h"
#include "data/TelvoAudioType.h"

class ITelvoAudio : public ITelvoData {
public:
    virtual const std::string& AudioClip() const = 0;
    virtual void SetAudioClip(std::string clip) = 0;
    virtual float Volume() const = 0;
    virtual void SetVolume(float volume) = 0;
    virtual TelvoAudioType AudioType() const = 0;
    virtual void SetAudioType(TelvoAudioType type) = 0;
};

// StartupAudioController: the cabin's ambient sounds that start with the game. The VR device
// starts them on its first frame; the Director's states start and stop them.
#pragma once

#include <string>
#include <vector>

#include "services/TelvoSingleton.h"

class StartupAudioController : public TelvoSingleton<StartupAudioController> {
public:
    std::vector<std::string> _StartupAudioIds;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("_StartupAudioIds", _StartupAudioIds);
    }

    void Start() override;

    void PlayStartupAudio();
    void StopStartupAudio();
};

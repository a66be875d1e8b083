// TelvoAudioController: the device's registry of audio modules by id. Game code plays and
// stops sounds only through it; an id nobody registered is reported and nothing happens. The
// first module to claim an id keeps it.
#pragma once

#include <map>
#include <string>

#include "platform/core/Object.h"
#include "services/TelvoSingleton.h"

class TelvoAudioModule;

class TelvoAudioController : public TelvoSingleton<TelvoAudioController> {
public:
    // Also takes in the modules made before it.
    void Awake() override;
    // False (after logging both modules) when another module already has the id.
    bool RegisterAudioModule(TelvoAudioModule& module);
    void DeregisterAudioModule(const std::string& id);
    void PlayAudioModule(const std::string& id);
    void StopAudioModule(const std::string& id);
    bool HasAudioModule(const std::string& id) const;
    TelvoAudioModule* GetAudioModule(const std::string& id) const;

private:
    TelvoAudioModule* Find(const std::string& id) const;

    std::map<std::string, platform::Ref<TelvoAudioModule>> mAudioModules;
};

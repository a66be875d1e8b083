/*
 * Maps ids to audio modules and forwards play and stop requests to them. Modules add themselves on
 * waking, or are collected when this controller wakes after them, and take themselves out on
 * destruction. Every lookup goes through Find, so an unknown id and a destroyed module look the
 * same to callers.
 */
#include "services/TelvoAudioController.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "services/TelvoAudioModule.h"

CABIN_REGISTER_COMPONENT(TelvoAudioController);

// The map holds references that do not keep a module alive, so an entry can exist and still yield
// null.
TelvoAudioModule* TelvoAudioController::Find(const std::string& id) const {
    auto it = mAudioModules.find(id);
    return it == mAudioModules.end() ? nullptr : it->second.get();
}

void TelvoAudioController::Awake() {
    TelvoSingleton::Awake();
    // Only the instance that became the singleton collects the waiting modules; a duplicate would
    // empty the list into a registry nobody uses.
    if (Get() == this) TelvoAudioModule::RegisterWaitingModules(*this);
}

// An empty id is treated like any other, so a second module without an id is refused too.
bool TelvoAudioController::RegisterAudioModule(TelvoAudioModule& module) {
    const std::string id = module.GetInstanceId();
    if (TelvoAudioModule* registered = Find(id)) {
        platform::Log::Error("Failed to add audio module [" + id +
                             "] because we already have one of these with the same id. You need to set a unique "
                             "instance id!");
        platform::Log::Error("1: " + module.gameObject().name() + ", 2: " + registered->gameObject().name());
        return false;
    }
    // Assignment also replaces a leftover entry whose module is gone, which Find has just reported
    // as free.
    mAudioModules[id] = platform::Ref<TelvoAudioModule>(&module);
    return true;
}

// Erases without checking the owner, so the caller must first make sure that it holds the id.
void TelvoAudioController::DeregisterAudioModule(const std::string& id) { mAudioModules.erase(id); }

bool TelvoAudioController::HasAudioModule(const std::string& id) const { return Find(id) != nullptr; }

TelvoAudioModule* TelvoAudioController::GetAudioModule(const std::string& id) const { return Find(id); }

void TelvoAudioController::PlayAudioModule(const std::string& id) {
    if (TelvoAudioModule* module = Find(id)) {
        module->PlayAudio();
        return;
    }
    platform::Log::Error("No such audio module with id " + id);
}

void TelvoAudioController::StopAudioModule(const std::string& id) {
    if (TelvoAudioModule* module = Find(id)) {
        module->StopAudio();
        return;
    }
    platform::Log::Error("No such audio module with id " + id);
}

// RestartManager: resets a device's per-scenario data between scenarios and after a lost
// connection, and tells listeners that it did. Declared here so the subsystems can listen;
// the resets themselves reach into them, so they live in flow/RestartManager.cpp.
#pragma once

#include "platform/core/Event.h"
#include "services/TelvoSingleton.h"

class RestartManager : public TelvoSingleton<RestartManager> {
public:
    platform::Event<> OnRestart;

    // Both first end the scares still running in the cabin (call before it is reloaded).
    // VR device: keys, movement, inventory and the trigger map back to their start.
    void ResetActorData();
    // Director: keys, the trigger map, the start-up audio and the console's camera effects.
    void ResetDirectorData();
};

// The device's environment notifications, raised by the environment manager and heard by
// pieces that must not depend on it (the rig's position manager).
#pragma once

#include "platform/core/Event.h"

struct EnvironmentEvents {
    platform::Event<> OnEnvironmentLoaded;
    static EnvironmentEvents& Current();
};

/*
 * Gives each runtime its own set of events, and a shared fallback when none is current.
 */
#include "net/EnvironmentEvents.h"

#include "platform/core/Runtime.h"

EnvironmentEvents& EnvironmentEvents::Current() {
    static EnvironmentEvents none;
    platform::Runtime* rt = platform::Runtime::Current();
    return rt ? rt->Local<EnvironmentEvents>() : none;
}

#include "net/RemoteCallTargets.h"

#include "platform/core/NoCurrentDevice.h"
#include "platform/core/Runtime.h"

RemoteCallTargets& RemoteCallTargets::Current() {
    static RemoteCallTargets none;
    platform::Runtime* rt = platform::Runtime::Current();
    if (rt) return rt->Local<RemoteCallTargets>();
    platform::NoCurrentDevice("RemoteCallTargets");
    none = {};  // a throwaway: whatever a caller set on it last time is gone
    return none;
}

#include "net/RemoteCallTargets.h"

#include "platform/core/Runtime.h"

RemoteCallTargets& RemoteCallTargets::Current() {
    static RemoteCallTargets none;
    platform::Runtime* rt = platform::Runtime::Current();
    return rt ? rt->Local<RemoteCallTargets>() : none;
}

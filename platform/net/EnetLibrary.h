// Reference-counted enet_initialize / enet_deinitialize for the servers and clients of a process.
#pragma once

namespace platform::net {

class EnetLibrary {
public:
    static bool Acquire();
    static void Release();
};

}  // namespace platform::net

#include "platform/net/EnetLibrary.h"

#include <enet/enet.h>

#include <mutex>

#include "platform/core/Log.h"

namespace platform::net {

namespace {
std::mutex sMutex;
int sUsers = 0;
}  // namespace

bool EnetLibrary::Acquire() {
    std::lock_guard lock(sMutex);
    if (sUsers == 0 && enet_initialize() != 0) {
        Log::Error("NETWORK: the ENet library could not be initialised");
        return false;
    }
    ++sUsers;
    return true;
}

void EnetLibrary::Release() {
    std::lock_guard lock(sMutex);
    if (sUsers > 0 && --sUsers == 0) enet_deinitialize();
}

}  // namespace platform::net

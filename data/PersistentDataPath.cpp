/*
 * Works the folder out afresh on each call, so a new device, override or runtime takes effect from
 * the next call. Nothing here creates the folder.
 */
#include "data/PersistentDataPath.h"

#include <mutex>

#include "data/DeviceDataSettings.h"
#include "platform/core/Runtime.h"

namespace {
std::mutex sMutex;
std::filesystem::path sOverride;
}  // namespace

std::filesystem::path PersistentDataPath() {
    if (const DeviceDataSettings* device = DeviceDataSettings::Current(); device && device->persistentDataPath)
        return *device->persistentDataPath;
    {
        // The lock covers the copy of sOverride and is released before the runtime is asked.
        std::lock_guard lock(sMutex);
        if (!sOverride.empty()) return sOverride;
    }
    if (platform::Runtime* runtime = platform::Runtime::Current(); runtime && !runtime->UserDataDir().empty())
        return runtime->UserDataDir();
    return std::filesystem::current_path() / "userdata";
}

void SetPersistentDataPath(const std::filesystem::path& folder) {
    std::lock_guard lock(sMutex);
    sOverride = folder;
}

// Making one device (a Runtime) for a role and opening its start scene.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "flow/VRPlayerType.h"
#include "platform/core/Runtime.h"

namespace cabin::app {

struct DeviceConfig {
    VRPlayerType role = VRPlayerType::Actor;
    std::filesystem::path content = "content";
    std::filesystem::path userData;
    uint64_t seed = 1;
    std::string name;
    bool realClock = false;
    bool echoLog = true;
};

std::unique_ptr<platform::Runtime> MakeDevice(const DeviceConfig& config);
// Opens the scene and fixes the role of its start-up component before its first frame.
bool StartDevice(platform::Runtime& device, const DeviceConfig& config, const std::string& scene);

}  // namespace cabin::app

// Making one device (a Runtime) for a role and opening its start scene.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/VRPlayerType.h"
#include "platform/core/Runtime.h"

namespace platform::net {
class LocalHub;
}

namespace cabin::app {

struct DeviceConfig {
    VRPlayerType role = VRPlayerType::Actor;
    std::filesystem::path content = "content";
    std::filesystem::path userData;
    uint64_t seed = 1;
    std::string name;
    bool realClock = false;
    bool echoLog = true;
    // The room service: an in-process hub, or "HOST:PORT" of a `cabin rooms` server (or several,
    // comma-separated, of one region: a device that cannot reach one tries the next).
    platform::net::LocalHub* hub = nullptr;
    std::string server;
    // "HOST" or "HOST:PORT" of the time server; empty keeps the content's or the built-in one.
    std::string timeServer;
    // The least level mirrored to stderr when echoLog is on.
    platform::LogLevel echoLevel = platform::LogLevel::Info;
};

// Splits "HOST:PORT"; false (with a message) when it is not one.
bool ParseServerAddress(const std::string& text, std::string& host, uint16_t& port, std::string& error);
// "HOST:PORT[,HOST:PORT...]": servers of one region, in the order a device tries them.
bool ParseServerList(const std::string& text, std::vector<std::pair<std::string, uint16_t>>& servers, std::string& error);

// A CLI check for --time-server: the reason when the text is no time server address.
std::string CheckTimeServer(const std::string& text);

// The device with its room service and its data settings (the content's configuration, then
// the command line's); a bad setting is logged and keeps the built-in value.
std::unique_ptr<platform::Runtime> MakeDevice(const DeviceConfig& config);
// Opens the scene and fixes the role of its start-up component before its first frame.
bool StartDevice(platform::Runtime& device, const DeviceConfig& config, const std::string& scene);

}  // namespace cabin::app

#include "app/DeviceSetup.h"

#include "data/DeviceDataSettings.h"
#include "flow/ActorDirectorManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/net/EnetRoomClient.h"
#include "platform/net/LocalRoomClient.h"
#include "platform/net/NetService.h"

namespace cabin::app {

std::unique_ptr<platform::Runtime> MakeDevice(const DeviceConfig& config) {
    platform::RuntimeOptions options;
    options.name = config.name.empty() ? platform::EnumName(config.role) : config.name;
    options.contentRoot = config.content;
    options.userDataDir = config.userData;
    options.seed = config.seed;
    options.realClock = config.realClock;
    options.echoLog = config.echoLog;
    options.echoLevel = config.echoLevel;
    auto device = std::make_unique<platform::Runtime>(options);
    platform::Runtime::Scope scope(*device);
    auto& net = device->Service<platform::net::NetService>();
    if (config.hub) {
        net.SetClient(std::make_unique<platform::net::LocalRoomClient>(*config.hub, options.name));
    } else if (!config.server.empty()) {
        platform::net::EnetClientSettings settings;
        std::string error;
        std::vector<std::pair<std::string, uint16_t>> servers;
        if (ParseServerList(config.server, servers, error)) {
            settings.serverHost = servers.front().first;
            settings.serverPort = servers.front().second;
            settings.otherServers.assign(servers.begin() + 1, servers.end());
            settings.nickName = options.name;
            net.SetClient(std::make_unique<platform::net::EnetRoomClient>(settings));
        } else {
            platform::Log::Error(error);
        }
    }
    DeviceDataSettings::ConfigureFromContent(*device);
    if (!config.timeServer.empty()) {
        TelvoNetworkTime::ServerSettings server;
        std::string error;
        if (DeviceDataSettings::ParseTimeServer(config.timeServer, server, error))
            DeviceDataSettings::Of(*device).timeServer = server;
        else
            platform::Log::Error("--time-server: " + error);
    }
    return device;
}

// Follows the parser's convention for validators: an empty result accepts the text, anything else
// is the message. The parsed server is dropped.
std::string CheckTimeServer(const std::string& text) {
    TelvoNetworkTime::ServerSettings server;
    std::string error;
    return DeviceDataSettings::ParseTimeServer(text, server, error) ? std::string() : error;
}

bool ParseServerAddress(const std::string& text, std::string& host, uint16_t& port, std::string& error) {
    // The last colon splits the text, so "a:b:70" gives the host "a:b" and the port 70. An empty
    // host or an empty port is refused.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) {
        error = "Room server address '" + text + "' is not HOST:PORT";
        return false;
    }
    host = text.substr(0, colon);
    const std::string digits = text.substr(colon + 1);
    // The tests run left to right: std::stoi is reached only with one to five digits, which cannot
    // overflow or throw. So 0 and 65536 are refused and 00080 is port 80. On a refused port the
    // host has already been written, but the port is untouched.
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos || std::stoi(digits) == 0 ||
        std::stoi(digits) > 65535) {
        error = "Room server port '" + digits + "' is not a port number";
        return false;
    }
    port = static_cast<uint16_t>(std::stoi(digits));
    return true;
}

bool ParseServerList(const std::string& text, std::vector<std::pair<std::string, uint16_t>>& servers, std::string& error) {
    servers.clear();
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        std::pair<std::string, uint16_t> server;
        if (!ParseServerAddress(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), server.first,
                                server.second, error))
            return false;
        servers.push_back(std::move(server));
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// Must run before the device's first Step, so that the managers know their role by then. False
// means that the scene did not load; a scene without a manager still counts as started.
bool StartDevice(platform::Runtime& device, const DeviceConfig& config, const std::string& sceneName) {
    platform::Runtime::Scope scope(device);
    platform::Scene* scene = device.GetSceneManager().LoadScene(sceneName);
    if (!scene) return false;
    for (platform::GameObject* root : scene->GetRootGameObjects())
        for (auto* manager : root->GetComponentsInChildren<ActorDirectorManager>(true)) manager->SetPlayerType(config.role);
    return true;
}

}  // namespace cabin::app

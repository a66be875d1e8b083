#include "app/DeviceSetup.h"

#include "flow/ActorDirectorManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace cabin::app {

std::unique_ptr<platform::Runtime> MakeDevice(const DeviceConfig& config) {
    platform::RuntimeOptions options;
    options.name = config.name.empty() ? platform::EnumName(config.role) : config.name;
    options.contentRoot = config.content;
    options.userDataDir = config.userData;
    options.seed = config.seed;
    options.realClock = config.realClock;
    options.echoLog = config.echoLog;
    return std::make_unique<platform::Runtime>(options);
}

bool StartDevice(platform::Runtime& device, const DeviceConfig& config, const std::string& sceneName) {
    platform::Runtime::Scope scope(device);
    platform::Scene* scene = device.GetSceneManager().LoadScene(sceneName);
    if (!scene) return false;
    for (platform::GameObject* root : scene->GetRootGameObjects())
        for (auto* manager : root->GetComponentsInChildren<ActorDirectorManager>(true)) manager->SetPlayerType(config.role);
    return true;
}

}  // namespace cabin::app

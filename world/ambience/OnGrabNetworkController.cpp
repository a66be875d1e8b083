/*
 * Awake collects the scene's trigger groups once and installs a handler in RemoteCallTargets; each
 * remote call then goes to the first group with the given id, and an unknown id is only logged.
 */
#include "world/ambience/OnGrabNetworkController.h"

#include "net/RemoteCallTargets.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

CABIN_REGISTER_COMPONENT(OnGrabNetworkController);

void OnGrabNetworkController::Awake() {
    TelvoSingleton::Awake();
    // A duplicate instance stops here, so it cannot replace the handler of the live one.
    if (Get() != this) return;
    if (platform::Scene* scene = gameObject().scene())
        for (platform::GameObject* root : scene->GetRootGameObjects())
            for (OnGrabTriggerGroup* group : root->GetComponentsInChildren<OnGrabTriggerGroup>(true))
                mGroups.emplace_back(group);
    RemoteCallTargets::Current().playNetworkedAnim = [this](const std::string& groupId, const std::string& trigger) {
        PlayNetworkedAnim(groupId, trigger);
    };
}

void OnGrabNetworkController::OnDestroy() {
    // The handler captures this, so it must be removed before the object goes. The check keeps a
    // duplicate from removing the live instance's handler.
    if (Get() == this) RemoteCallTargets::Current().playNetworkedAnim = nullptr;
    TelvoSingleton::OnDestroy();
}

void OnGrabNetworkController::PlayNetworkedAnim(const std::string& groupId, const std::string& animTrigger) {
    platform::Log::Info("GrabNetworkController: Got play " + animTrigger + " on " + groupId);
    for (auto& group : mGroups) {
        if (!group || group->GroupId() != groupId) continue;
        group->OnGrabTrigger(animTrigger, true);
        return;
    }
}

// OnGrabNetworkController: receives the other device's grab animations and plays them on the
// matching group of this scene, without sending them back.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "services/TelvoSingleton.h"
#include "world/ambience/OnGrabTriggerGroup.h"

class OnGrabNetworkController : public TelvoSingleton<OnGrabNetworkController> {
public:
    void Awake() override;
    void OnDestroy() override;

    void PlayNetworkedAnim(const std::string& groupId, const std::string& animTrigger);

private:
    std::vector<platform::Ref<OnGrabTriggerGroup>> mGroups;
};

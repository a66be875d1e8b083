// Receivers of remote calls that belong to systems built on top of the network (scare
// triggers, grab animations). Those systems install their handler here when their manager
// wakes and remove it when it goes; a call that arrives with no handler installed does nothing.
// One set per device.
#pragma once

#include <functional>
#include <string>

struct RemoteCallTargets {
    std::function<void(const std::string& triggerId)> playTrigger;            // TriggerController.PlayTrigger
    std::function<void(const std::string& triggerName)> triggerComplete;      // OnTriggerComplete
    std::function<void(const std::string& groupId, const std::string& animTrigger)> playNetworkedAnim;

    // The current device's targets.
    static RemoteCallTargets& Current();
};

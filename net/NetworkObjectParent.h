// NetworkObjectParent: where every networked object, local or a copy, is placed in the scene.
#pragma once

#include "services/TelvoSingleton.h"

class NetworkObjectParent : public TelvoSingleton<NetworkObjectParent> {
public:
    void AssignParent(platform::Transform& networkObj);
};

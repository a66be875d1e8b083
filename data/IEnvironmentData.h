// IEnvironmentData: an environment record, which names the scene that holds its place.
#pragma once

#include "data/ITelvoData.h"

class IEnvironmentData : public ITelvoData {
public:
    virtual const std::string& SceneName() const = 0;
    virtual void SetSceneName(std::string sceneName) = 0;
};

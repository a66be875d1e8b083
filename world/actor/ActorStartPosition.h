// ActorStartPosition: marks where a player starts in an environment. At creation it places the
// VR player there on the VR device, and the Director's figure of the VR player on the
// Director's device.
#pragma once

#include "platform/core/Component.h"

class ActorStartPosition : public platform::Behaviour {
public:
    void Awake() override;
};

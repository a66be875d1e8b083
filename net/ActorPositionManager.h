// ActorPositionManager: on the VR rig's play area; streams the VR player's play-area pose every
// frame and puts the play area back at its first place on the rig whenever an environment
// finishes loading.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "services/TelvoSingleton.h"

class ActorPositionManager : public TelvoSingleton<ActorPositionManager> {
public:
    void Start() override;
    void Update() override;
    // Back to the local position of the first frame (after each environment load).
    void ReturnToStart();
    const platform::Vec3& StartingPosition() const { return mStartingPosition; }

private:
    platform::Vec3 mStartingPosition{0, 0, 0};
    platform::Subscription mEnvironmentLoaded;
};

// HeadPositionUpdater: on the VR rig's physics body. Each physics step it moves the body under
// the headset and moves the tracking space back by the same amount, so walking in the play area
// moves the collision body while the view stays where it is in the world.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class CameraRig;
class Rigidbody;
}  // namespace platform

class HeadPositionUpdater : public platform::Behaviour {
public:
    void Awake() override;
    void FixedUpdate() override;

private:
    platform::Ref<platform::CameraRig> mCameraRig;
    platform::Ref<platform::Rigidbody> mRigidbody;
};

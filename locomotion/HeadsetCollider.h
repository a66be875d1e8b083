// HeadsetCollider: a solid sphere around the head that tells the arm-swing walker when the head
// goes into a wall. It carries a frozen, gravity-free rigid body so the physics world reports
// its contacts; a contact counts only on a wall layer, on a surface steeper than the set angle
// (so a low ceiling or the floor does not), and never with the player's own body.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class SphereCollider;
class Rigidbody;
}  // namespace platform

class Pendulor;

class HeadsetCollider : public platform::Behaviour {
public:
    float headsetSphereColliderRadius = 0.11f;
    bool inGeometry = false;
    float minAngleToRewindDueToWallClip = 20.0f;

    void setLayerMask(int mask) { mGroundRayLayerMask = mask; }
    void setHeadsetSphereColliderRadius(float radius) { headsetSphereColliderRadius = radius; }
    void setMinAngleWallClipForOOB(float angle) { minAngleToRewindDueToWallClip = angle; }
    void SetPendulor(Pendulor* pendulor);

    void Start() override;
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnCollisionExit(const platform::Collision& collision) override;

private:
    bool IsOwnBody(const platform::Collision& collision) const;

    platform::Ref<Pendulor> mPendulor;
    platform::Ref<platform::SphereCollider> mSphere;
    platform::Ref<platform::Rigidbody> mBody;
    int mGroundRayLayerMask = -1;
    platform::Vec3 mLastCollisionPosition{0};
    platform::Quat mLastCollisionRotation{0, 0, 0, 0};
    // Cleared once the head has left the wall from elsewhere: a contact there again is new.
    bool mLastCollisionHeld = false;
};

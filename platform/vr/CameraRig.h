// CameraRig: the headset's rig in the scene. Children: TrackingSpace, and under it
// CenterEyeAnchor, LeftHandAnchor and RightHandAnchor (made at Awake when the scene lacks
// them). Each frame the VR service sets the anchors' local poses from the tracked head and
// hands; moving the rig or its tracking space moves the player in the world.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {

class Transform;

class CameraRig : public Behaviour {
public:
    Transform* trackingSpace() const { return mTrackingSpace.get(); }
    Transform* centerEyeAnchor() const { return mCenterEye.get(); }
    Transform* leftHandAnchor() const { return mLeftHand.get(); }
    Transform* rightHandAnchor() const { return mRightHand.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<Transform> mTrackingSpace, mCenterEye, mLeftHand, mRightHand;
};

}  // namespace platform

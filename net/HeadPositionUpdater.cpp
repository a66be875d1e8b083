/*
 * Recentres the body under the headset by moving body and tracking space in opposite directions
 * each physics step.
 */
#include "net/HeadPositionUpdater.h"

#include "platform/content/Registry.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/VrService.h"

CABIN_REGISTER_COMPONENT(HeadPositionUpdater);

void HeadPositionUpdater::Awake() {
    // The body carries the rig: moving the body carries the tracking space along with it.
    mCameraRig = gameObject().GetComponentInChildren<platform::CameraRig>(true);
    // Falls back to the service's rig when no child holds one.
    if (!mCameraRig) mCameraRig = runtime().Service<platform::VrService>().rig();
    mRigidbody = gameObject().GetComponent<platform::Rigidbody>();
}

void HeadPositionUpdater::FixedUpdate() {
    if (!mCameraRig || !mCameraRig->centerEyeAnchor() || !mCameraRig->trackingSpace()) return;
    platform::Vec3 offset = mCameraRig->centerEyeAnchor()->position() - transform().position();
    // Height is left out, so crouching or standing up does not move the body vertically.
    offset.y = 0;
    platform::Transform& space = *mCameraRig->trackingSpace();
    // With the head 0.2 ahead, the space goes back 0.2 and the body forward 0.2, which carries the
    // space along and leaves the view in place.
    space.SetPosition(space.position() - offset);
    if (mRigidbody) {
        mRigidbody->MovePosition(mRigidbody->position() + offset);
    } else {
        transform().SetPosition(transform().position() + offset);
    }
}

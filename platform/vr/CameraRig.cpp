/*
 * Finds or builds the tracking space and its anchors at Awake, then keeps the rig registered with
 * the VR service while it is enabled.
 */
#include "platform/vr/CameraRig.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/vr/VrService.h"

CABIN_REGISTER_COMPONENT_AS(platform::CameraRig, "CameraRig");

namespace platform {

namespace {
Transform* FindOrMake(Transform& parent, const char* name) {
    if (Transform* t = parent.Find(name)) return t;
    return &GameObject::Create(name, &parent)->transform();
}
}  // namespace

void CameraRig::Awake() {
    // The tracking space must be set first: the three anchors are searched for and created under
    // it.
    mTrackingSpace.Reset(FindOrMake(transform(), "TrackingSpace"));
    mCenterEye.Reset(FindOrMake(*mTrackingSpace, "CenterEyeAnchor"));
    mLeftHand.Reset(FindOrMake(*mTrackingSpace, "LeftHandAnchor"));
    mRightHand.Reset(FindOrMake(*mTrackingSpace, "RightHandAnchor"));
}

void CameraRig::OnEnable() { runtime().Service<VrService>().Register(*this); }

void CameraRig::OnDisable() {
    // Unlike OnEnable, this accepts having no service and then does nothing.
    if (auto* vr = runtime().FindService<VrService>()) vr->Unregister(*this);
}

}  // namespace platform

/*
 * Picks the viewer once at creation, then rebuilds the display's plane from its pose every frame
 * and switches the renderer by the side the viewer is on.
 */
#include "vrui/UiFacingController.h"

#include "common/PlayerType.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/VrService.h"

CABIN_REGISTER_COMPONENT(UiFacingController);

void UiFacingController::Awake() {
    if (PlayerType::CurrentType() == VRPlayerType::Director) {
        SetEnabled(false);
        return;
    }
    if (!_facingTarget) {
        platform::CameraRig* rig = platform::Vr::Service().rig();
        platform::Transform* eye = rig ? rig->centerEyeAnchor() : nullptr;
        if (!eye) {
            SetEnabled(false);
            return;
        }
        _facingTarget = eye;
    }
    mMesh = GetComponent<platform::Renderer>();
}

void UiFacingController::Update() {
    if (!_facingTarget) return;
    const platform::Vec3 normal = transform().forward();
    // Distance is minus the plane's offset along the normal: a display at z = 2 facing +z stores
    // -2, so an eye at z = 3 gives 1 and shows it.
    mPlane = {normal, -glm::dot(normal, transform().position())};
    if (mMesh) mMesh->SetEnabled(mPlane.GetSide(_facingTarget->position()));
}

/*
 * Copies the eye anchor's world position each frame and adds the offset; the yaw is taken from the
 * rig only when the belt is enabled, with pitch and roll zeroed.
 */
#include "world/items/ToolbeltPositioner.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/vr/CameraRig.h"

CABIN_REGISTER_COMPONENT_AS(TelvoStudios::ItemSystem::ToolbeltPositioner, "ToolbeltPositioner");

namespace TelvoStudios::ItemSystem {

platform::CameraRig* ToolbeltPositioner::Rig() {
    if (!mRig) mRig.Reset(gameObject().GetComponentInParent<platform::CameraRig>());
    return mRig.get();
}

void ToolbeltPositioner::OnEnable() {
    if (platform::CameraRig* rig = Rig()) transform().SetEulerAngles({0, rig->transform().eulerAngles().y, 0});
}

void ToolbeltPositioner::Update() {
    platform::CameraRig* rig = Rig();
    if (!rig || !rig->centerEyeAnchor()) return;
    transform().SetPosition(rig->centerEyeAnchor()->position());
    // The offset is added in the parent's space, so it has to follow the world placement above,
    // which would overwrite it.
    transform().SetLocalPosition(transform().localPosition() + _HeadOffset);
}

}  // namespace TelvoStudios::ItemSystem

/*
 * Turns its transform by a fixed step on a button press and raises an event with the signed angle,
 * which the parent ActorController receives if there is one.
 */
#include "locomotion/RigTurn.h"

#include "platform/content/Registry.h"
#include "platform/core/Transform.h"
#include "platform/input/Keyboard.h"
#include "platform/vr/LocomotionTeleport.h"
#include "vrui/VrHandControls.h"
#include "world/actor/ActorController.h"

CABIN_REGISTER_COMPONENT(RigTurn);

void RigTurn::Awake() {
    TelvoSingleton::Awake();
    // The rig's controller passes each turn on as a registered rotation.
    if (ActorController* actor = gameObject().GetComponentInParent<ActorController>()) actor->ListenToRotation(OnRotation);
}

void RigTurn::Update() {
    // Without a teleport assigned, turning is not held back.
    if (_Teleport && _Teleport->CurrentState() != platform::LocomotionTeleport::States::Ready) return;
    if (VrHandControls::GetDown(VrHandControls::TurnLeftButton) || platform::Input::GetKeyDown(platform::KeyCode::LeftArrow))
        Turn(-_RotateAngle);
    if (VrHandControls::GetDown(VrHandControls::TurnRightButton)) Turn(_RotateAngle);
}

void RigTurn::Turn(float angle) {
    // Multiplying on the right turns about the transform's own up axis, on top of its present
    // rotation.
    transform().SetLocalRotation(transform().localRotation() * platform::Math::AngleAxis(angle, platform::Math::Up()));
    OnRotation.Invoke(angle);
}

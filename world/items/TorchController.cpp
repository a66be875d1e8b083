/*
 * Switches the torch light and fits its beam to what stands in front of it. Grab and equip events
 * from the ItemController turn the light on and off, and a button toggles it. Each frame Update
 * casts a ray and passes the resulting distance to SetLightRange, which sizes the beam and the
 * light.
 */
#include "world/items/TorchController.h"

#include <algorithm>

#include "common/PlayerType.h"
#include "platform/content/Registry.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "vrui/VrHandControls.h"
#include "world/items/ItemController.h"

CABIN_REGISTER_COMPONENT_AS(TelvoStudios::ItemSystem::TorchController, "TorchController");

namespace TelvoStudios::ItemSystem {

void TorchController::Awake() {
    TelvoSingleton::Awake();
    if (_TorchLight) _TorchLight->SetActive(false);
}

void TorchController::OnEnable() {
    // Only the Actor's device follows the item events; elsewhere the light changes through the
    // other calls to SetTorch or ToggleTorch.
    if (PlayerType::CurrentType() != VRPlayerType::Actor) return;
    ItemController* items = ItemController::Get();
    if (!items) return;
    mGrabbed = items->OnItemGrabbed.Add([this](ICollectable& item) {
        if (item.GetItemType() == ItemType::torch) SetTorch(true);
    });
    mEquipped = items->OnItemEquipped.Add([this](ICollectable& item) {
        if (item.GetItemType() == ItemType::torch) SetTorch(false);
    });
}

void TorchController::OnDisable() {
    mGrabbed.Reset();
    mEquipped.Reset();
}

void TorchController::Update() {
    if (VrHandControls::GetDown(VrHandControls::ToggleTorchButton)) ToggleTorch();
    SetLightRange(BlockedDistance());
}

float TorchController::BlockedDistance() const {
    if (!_RayOrigin) return _MaxBlockedRange;
    const platform::Vec3 direction = _RayOrigin->forward();
    platform::RaycastHit hit;
    if (platform::Physics::Raycast(_RayOrigin->position(), direction, hit, _MaxBlockedRange, _BlockingMask) &&
        glm::dot(hit.normal, direction) < mMinDotForBlocking)
        return hit.distance + _BlockedLightBonusDistance;
    return _MaxBlockedRange;
}

void TorchController::SetLightRange(float distance) {
    const float span = _MaxBlockedRange - mMinRange;
    // std::clamp needs mMinRange to be no greater than _MaxBlockedRange.
    const float clamped = std::clamp(distance, mMinRange, _MaxBlockedRange);
    const float t = span > 0 ? (clamped - mMinRange) / span : 1.0f;
    if (_TorchBeamScale) _TorchBeamScale->SetLocalScale({t, t, t});
    // The unclamped distance decides here. With the defaults, 1.25 gives a beam scale of 0.625 and
    // a range of 5.25, while 2 or more counts as unblocked and gives 35. A hit at 1.9 m becomes
    // 2.15 and so is unblocked too.
    if (_Light) _Light->range = distance < _MaxBlockedRange ? _MinLightRange + distance : _DefaultLightRange;
}

void TorchController::SetTorch(bool on) {
    if (_TorchLight) _TorchLight->SetActive(on);
}

void TorchController::ToggleTorch() { SetTorch(!IsOn()); }

// Reads the object's own state instead of a separate flag, so a toggle agrees with whoever
// switched the light last.
bool TorchController::IsOn() const { return _TorchLight && _TorchLight->activeSelf(); }

void TorchController::SetOutline(bool show) {
    if (!_Outline) return;
    _Outline->SetEnabled(show);
    if (show) _Outline->material.color = platform::Color{0, 1, 0, 1};
}

}  // namespace TelvoStudios::ItemSystem

/*
 * Carries one item through being grabbed, let go, put on the belt, taken off it and destroyed.
 * Requests come in from the grabbing hand and from the ItemController's events, and the item asks
 * that controller to equip or unequip it. The pose on the belt is reached by a routine whose id is
 * kept in mGlide, zero when none runs, so code that moves or detaches the item stops that routine
 * first. Apart from this, Update reports position changes for network-tracked items.
 */
#include "world/items/ItemObject.h"

#include <limits>

#include "common/PlayerType.h"
#include "net/ActorNetworkedData.h"
#include "platform/content/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "util/Layers.h"
#include "world/items/EquipReticle.h"
#include "world/items/Glide.h"
#include "world/items/ItemController.h"

CABIN_REGISTER_COMPONENT_AS(TelvoStudios::ItemSystem::ItemObject, "ItemObject");

namespace TelvoStudios::ItemSystem {

namespace Log = platform::Log;
using platform::Quat;
using platform::Vec3;

void ItemObject::Start() {
    DistanceGrabbableBase::Start();
    // OnUnequip puts this layer back after OnEquip has switched to Interactable, so it must be
    // read before the first equip.
    mDefaultLayer = gameObject().layer();
    const bool director = PlayerType::CurrentType() == VRPlayerType::Director;
    if (_UpdatePositionByNetwork) {
        if (director) {
            // With the flag cleared, Update returns at once, so a copy placed from the item map
            // does not report that pose again.
            _UpdatePositionByNetwork = false;
        } else {
            mPreviousPosition = transform().position();
        }
    }
    if (director) return;
    if (ItemController* controller = ItemController::Get()) {
        mAutoEquip = controller->OnAutoEquipRequested.Add([this](ItemType type) { CheckForAutoEquip(type); });
        mReset = controller->OnReset.Add([this] {
            // Delete has already run for an item marked this way; the guard keeps a reset from
            // destroying it a second time.
            if (!mIsGettingDeleted) Delete();
        });
    }
}

void ItemObject::Update() {
    if (!_UpdatePositionByNetwork) return;
    const Vec3 position = transform().position();
    const Vec3 moved = position - mPreviousPosition;
    // The squared length is compared with the smallest positive float, so practically any change
    // of position counts as movement. Rotation is not tested; it is sent along with a move.
    if (glm::dot(moved, moved) <= std::numeric_limits<float>::denorm_min()) return;
    if (ActorNetworkedData* data = ActorNetworkedData::Get())
        data->UpdateItemDataByNetwork(Id(), position, transform().eulerAngles());
    mPreviousPosition = position;
}

void ItemObject::CheckForAutoEquip(ItemType type) {
    if (type != _ItemType) return;
    if (ItemController* controller = ItemController::Get()) controller->Equip(*this);
}

void ItemObject::GrabBegin(platform::Grabber& hand, platform::Collider& grabPoint) {
    Log::Info("Item: OnGrab " + Id());
    DistanceGrabbableBase::GrabBegin(hand, grabPoint);
    ItemController* controller = ItemController::Get();
    if (controller && controller->IsEquipped(*this)) controller->Unequip(*this);
    StartRoutine(RestoreCollisionsNextFrame());
    // Raised after Unequip, so listeners hear of the grab once the item has been taken off the
    // belt. TorchController lights the torch from this event.
    if (controller) controller->OnItemGrabbed.Invoke(*this);
}

platform::Routine ItemObject::RestoreCollisionsNextFrame() {
    co_await platform::NextFrame();
    // The controller is looked up again because a frame has passed since GrabBegin fetched it.
    if (ItemController* controller = ItemController::Get()) controller->IgnoreCollidableObject(*this, false);
}

void ItemObject::GrabEnd(const Vec3& linearVelocity, const Vec3& angularVelocity) {
    // Delete sets the flag before it destroys the object, so a release that arrives during
    // destruction cannot equip a dying item.
    if (mIsGettingDeleted) {
        Log::Warning("Item destroyed!");
        return;
    }
    Log::Info("Item: OnGrabEnd " + Id());
    DistanceGrabbableBase::GrabEnd(linearVelocity, angularVelocity);
    // Let go because it is leaving the world (its scene unloads, it is switched off): not onto the belt.
    if (!gameObject().activeInHierarchy()) return;
    ItemController* controller = ItemController::Get();
    if (controller && controller->CanEquip(*this)) controller->Equip(*this);
}

// The body becomes kinematic so that physics does not move the item out of its slot. The parent is
// set before the pose because SetPositionAndRotation measures and moves in the parent's local
// space.
void ItemObject::OnEquip(EquipReticle& reticle) {
    Log::Info("Item: OnEquip " + Id());
    if (auto* body = GetComponent<platform::Rigidbody>()) body->SetKinematic(true);
    gameObject().SetLayer(Layers::Interactable);
    transform().SetParent(&reticle.transform());
    SetPositionAndRotation(Vec3(0), platform::Math::Identity());
}

void ItemObject::OnUnequip() {
    Log::Info("Item: OnUnequip " + Id());
    // A glide left running would keep writing its slot-local target after the parent is gone, when
    // local means world space, and drag the item towards the world origin.
    StopRoutine(mGlide);
    mGlide = 0;
    transform().SetParent(nullptr);
    gameObject().SetLayer(mDefaultLayer);
}

void ItemObject::SetPositionAndRotation(const Vec3& position, const Quat& rotation) {
    StopRoutine(mGlide);
    mGlide = 0;
    // An identity rotation stands for "use the authored one" and is replaced by _EquippedRotation;
    // OnEquip relies on this. Any other rotation is used as given.
    const Quat target =
        platform::Math::Angle(rotation, platform::Math::Identity()) < 1e-4f ? platform::Math::Euler(_EquippedRotation) : rotation;
    const float distance = glm::length(transform().localPosition() - position);
    // An item already at the position, or one without a positive speed, is placed at once. With
    // speed zero and some distance left, the glide time would be infinite and the routine would
    // never end.
    if (_MoveSpeed <= 0 || distance / _MoveSpeed <= 0) {
        transform().SetLocalPosition(position);
        transform().SetLocalRotation(target);
        return;
    }
    mGlide = StartRoutine(Glide(position, target));
}

// The pose is taken by value because the routine outlives the call that started it, and OnEquip
// passes temporaries.
platform::Routine ItemObject::Glide(Vec3 position, Quat rotation) {
    platform::Transform& t = transform();
    const float distance = glm::length(t.localPosition() - position);
    const float angle = platform::Math::Angle(t.localRotation(), rotation);
    const float total = distance / _MoveSpeed;
    for (float elapsed = 0; total > elapsed;) {
        const float dt = platform::Time::deltaTime();
        // Each frame covers the share dt / total of both the distance and the angle, so they
        // finish together. From 1.5 m away at speed 3 the total is 0.5 s; a frame of 0.1 s moves
        // 0.3 m and turns a fifth of the angle.
        t.SetLocalPosition(MoveTowards(t.localPosition(), position, distance * dt / total));
        t.SetLocalRotation(RotateTowards(t.localRotation(), rotation, angle * dt / total));
        elapsed += dt;
        co_await platform::NextFrame();
    }
    // Sets the exact target, removing what rounding in the summed steps has left over.
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    mGlide = 0;
}

void ItemObject::Delete() {
    ItemController* controller = ItemController::Get();
    // Unequip comes before the destruction, so the belt does not keep an item that is about to
    // vanish.
    if (controller && controller->IsEquipped(*this)) controller->Unequip(*this);
    mIsGettingDeleted = true;
    platform::Object::Destroy(&gameObject());
}

}  // namespace TelvoStudios::ItemSystem

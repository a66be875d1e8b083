// ItemObject: an item of the VR player (the torch, the map, keys). It goes into the free belt
// slot of its kind, gliding into place, and leaves it when grabbed. Always-equip items go back
// to the belt when let go. On the VR device a network-tracked item reports its movement; the
// Director's copies follow the item map instead.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "world/items/DistanceGrabbableBase.h"
#include "world/items/ItemType.h"

namespace TelvoStudios::ItemSystem {

class ItemObject : public DistanceGrabbableBase, public ICollectable {
public:
    bool _AlwaysEquip = false;
    float _MoveSpeed = 3;  // metres per second, the glide into a slot
    ItemType _ItemType = ItemType::other;
    platform::Vec3 _EquippedRotation{0, 0, 0};  // Euler degrees, local rotation in the slot
    bool _UpdatePositionByNetwork = false;

    template <class V>
    void Fields(V& v) {
        DistanceGrabbableBase::Fields(v);
        v("_AlwaysEquip", _AlwaysEquip);
        v("_MoveSpeed", _MoveSpeed);
        v("_ItemType", _ItemType);
        v("_EquippedRotation", _EquippedRotation);
        v("_UpdatePositionByNetwork", _UpdatePositionByNetwork);
    }

    void Start() override;
    void Update() override;

    void GrabBegin(platform::Grabber& hand, platform::Collider& grabPoint) override;
    void GrabEnd(const platform::Vec3& linearVelocity, const platform::Vec3& angularVelocity) override;

    // ICollectable
    void OnEquip(EquipReticle& reticle) override;
    void OnUnequip() override;
    void SetPositionAndRotation(const platform::Vec3& position, const platform::Quat& rotation) override;
    void Delete() override;
    std::string Id() const override { return gameObject().name(); }
    ItemType GetItemType() const override { return _ItemType; }
    bool AlwaysEquip() const override { return _AlwaysEquip; }

    bool IsGettingDeleted() const { return mIsGettingDeleted; }
    bool IsGliding() const { return mGlide != 0; }

private:
    void CheckForAutoEquip(ItemType type);
    platform::Routine Glide(platform::Vec3 position, platform::Quat rotation);
    platform::Routine RestoreCollisionsNextFrame();

    bool mIsGettingDeleted = false;
    int mDefaultLayer = 0;
    platform::Vec3 mPreviousPosition{0};
    platform::RoutineId mGlide = 0;
    platform::Subscription mAutoEquip, mReset;
};

}  // namespace TelvoStudios::ItemSystem

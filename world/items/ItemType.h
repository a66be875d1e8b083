// The items the VR player carries (the torch, the map, keys while held) and the contract every
// item keeps. Items are grabbable scene objects; the tool belt has one slot per kind of item.
// The VR device is the truth for where items are; the Director's copies follow the item map.
#pragma once

#include <string>

#include "platform/core/EnumNames.h"
#include "platform/core/Math.h"

namespace TelvoStudios::ItemSystem {

enum class ItemType { key = 0, torch = 1, map = 2, other = 3 };

class EquipReticle;

class ICollectable {
public:
    virtual ~ICollectable() = default;
    virtual void OnEquip(EquipReticle& reticle) = 0;
    virtual void OnUnequip() = 0;
    // Glides to the pose, local to the item's parent.
    virtual void SetPositionAndRotation(const platform::Vec3& position, const platform::Quat& rotation) = 0;
    virtual void Delete() = 0;
    virtual std::string Id() const = 0;
    virtual ItemType GetItemType() const = 0;
    virtual bool AlwaysEquip() const = 0;
};

}  // namespace TelvoStudios::ItemSystem

CABIN_ENUM_NAMES(TelvoStudios::ItemSystem::ItemType, {TelvoStudios::ItemSystem::ItemType::key, "key"},
                 {TelvoStudios::ItemSystem::ItemType::torch, "torch"},
                 {TelvoStudios::ItemSystem::ItemType::map, "map"},
                 {TelvoStudios::ItemSystem::ItemType::other, "other"});

// EquipReticle: one slot of the tool belt; it takes one item of its kind.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "world/items/ItemType.h"

namespace TelvoStudios::ItemSystem {

class EquipReticle : public platform::Behaviour {
public:
    ItemType _ItemType = ItemType::other;
    platform::Ref<ICollectable> CurrentlyEquippedItem;  // empty when free

    template <class V>
    void Fields(V& v) {
        v("_ItemType", _ItemType);
    }
};

}  // namespace TelvoStudios::ItemSystem

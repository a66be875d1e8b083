// ItemController: the VR player's inventory and tool belt. Items are equipped into the first
// free belt slot of their kind, in the order they come; an item with no free slot is listed
// as equipped but stays where it is. The inventory button shows and hides the belt. An
// automatic equip asked for before any item of its kind exists is kept until one appears.
#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "services/TelvoSingleton.h"
#include "world/items/ItemType.h"

namespace TelvoStudios::ItemSystem {

class EquipReticle;
class ItemObject;

class ItemController : public TelvoSingleton<ItemController> {
public:
    platform::Event<ItemType> OnAutoEquipRequested;
    platform::Event<> OnReset;
    platform::Event<ICollectable&> OnItemGrabbed;
    platform::Event<ICollectable&> OnItemEquipped;
    platform::Event<ICollectable&> OnItemUnequipped;

    void Awake() override;
    void Update() override;

    void Equip(ICollectable& item);
    void Unequip(ICollectable& item);
    void ClearInventory();
    void AutoEquip(ItemType type);

    bool IsEquipped(ItemType type) const;
    bool IsEquipped(const ICollectable& item) const;
    bool CanEquip(const ICollectable& item) const { return item.AlwaysEquip(); }
    void IgnoreCollidableObject(ItemObject& item, bool ignore);

    void Show();
    void Hide();
    void ToggleInventory();
    bool IsHidden() const { return mIsHidden; }

    // The equipped items in order of equipping (gone ones skipped).
    std::vector<ICollectable*> EquippedItems() const;
    const std::vector<platform::Ref<EquipReticle>>& EquipReticles() const { return mEquipReticles; }
    platform::GameObject* ToolBelt() const { return mToolBelt.get(); }

private:
    std::vector<platform::Ref<ICollectable>> mEquippedItems;
    std::vector<ItemType> mPendingAutoEquip;
    std::vector<platform::Ref<EquipReticle>> mEquipReticles;
    platform::Ref<platform::GameObject> mToolBelt;
    bool mIsHidden = false;
};

}  // namespace TelvoStudios::ItemSystem

/*
 * Keeps the list of equipped items and the belt slots they sit in. Equip and Unequip change list
 * and slots together and raise events. AutoEquip works the other way round: it raises a request,
 * items answer by calling Equip, and a request without an answer waits in mPendingAutoEquip for
 * Update to repeat. Awake has to run first, since it collects the slots and finds the belt.
 */
#include "world/items/ItemController.h"

#include <algorithm>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "vrui/VrHandControls.h"
#include "world/items/EquipReticle.h"
#include "world/items/ItemObject.h"

CABIN_REGISTER_COMPONENT_AS(TelvoStudios::ItemSystem::ItemController, "ItemController");
CABIN_REGISTER_COMPONENT_AS(TelvoStudios::ItemSystem::EquipReticle, "EquipReticle");

namespace TelvoStudios::ItemSystem {

namespace Log = platform::Log;

void ItemController::Awake() {
    TelvoSingleton::Awake();
    for (EquipReticle* reticle : gameObject().GetComponentsInChildren<EquipReticle>(true)) mEquipReticles.emplace_back(reticle);
    if (!mEquipReticles.empty())
        if (platform::Transform* belt = mEquipReticles.front()->transform().parent()) mToolBelt.Reset(&belt->gameObject());
    // Taken from the belt as it stands in the scene; with no belt the inventory counts as hidden.
    mIsHidden = !mToolBelt || !mToolBelt->activeSelf();
}

void ItemController::Update() {
    if (VrHandControls::GetDown(VrHandControls::InventoryButton)) ToggleInventory();
    if (mPendingAutoEquip.empty()) return;
    // Asked for before any item of the kind was there (a cabin still loading): ask again, in
    // the order asked, until one has come.
    std::vector<ItemType> pending;
    // Emptied before the loop because AutoEquip appends to mPendingAutoEquip, which would upset a
    // loop running over it.
    pending.swap(mPendingAutoEquip);
    for (ItemType type : pending) AutoEquip(type);
}

std::vector<ICollectable*> ItemController::EquippedItems() const {
    std::vector<ICollectable*> out;
    for (auto& item : mEquippedItems)
        if (item) out.push_back(item.get());
    return out;
}

bool ItemController::IsEquipped(ItemType type) const {
    return std::any_of(mEquippedItems.begin(), mEquippedItems.end(),
                       [type](const platform::Ref<ICollectable>& i) { return i && i->GetItemType() == type; });
}

bool ItemController::IsEquipped(const ICollectable& item) const {
    return std::any_of(mEquippedItems.begin(), mEquippedItems.end(),
                       [&item](const platform::Ref<ICollectable>& i) { return i.get() == &item; });
}

void ItemController::Equip(ICollectable& item) {
    if (IsEquipped(item)) {
        Log::Error("Trying to equip item " + item.Id() + " when already equipped!");
        return;
    }
    if (mIsHidden) Show();
    // Listed before the event, so handlers already find the item equipped. The event fires even if
    // no slot below is free.
    mEquippedItems.emplace_back(&item);
    OnItemEquipped.Invoke(item);
    for (auto& reticle : mEquipReticles) {
        if (!reticle || reticle->CurrentlyEquippedItem || reticle->_ItemType != item.GetItemType()) continue;
        reticle->CurrentlyEquippedItem.Reset(&item);
        item.OnEquip(*reticle);
        return;
    }
}

void ItemController::Unequip(ICollectable& item) {
    if (!IsEquipped(item)) {
        Log::Error("Trying to unequip item " + item.Id() + " when not equipped!");
        return;
    }
    // Entries whose item is gone are swept out in the same pass.
    std::erase_if(mEquippedItems, [&item](const platform::Ref<ICollectable>& i) { return !i || i.get() == &item; });
    OnItemUnequipped.Invoke(item);
    item.OnUnequip();
    for (auto& reticle : mEquipReticles) {
        if (reticle && reticle->CurrentlyEquippedItem.get() == &item) {
            reticle->CurrentlyEquippedItem.Reset();
            break;
        }
    }
}

void ItemController::ClearInventory() {
    Log::Info("Item Controller: Clear Inventory");
    // The belt is made active before the reset handlers run. Items delete and unequip themselves
    // in those handlers, and the lines after clear whatever is left.
    Show();
    OnReset.Invoke();
    for (auto& reticle : mEquipReticles)
        if (reticle) reticle->CurrentlyEquippedItem.Reset();
    mEquippedItems.clear();
    // Otherwise Update would go on asking for items requested before the reset.
    mPendingAutoEquip.clear();
    Hide();
}

void ItemController::AutoEquip(ItemType type) {
    if (IsEquipped(type)) return;
    OnAutoEquipRequested.Invoke(type);
    // The handlers have run by now, so a type still not equipped had no taker; the search keeps a
    // type from being queued twice.
    if (!IsEquipped(type) && std::find(mPendingAutoEquip.begin(), mPendingAutoEquip.end(), type) == mPendingAutoEquip.end())
        mPendingAutoEquip.push_back(type);
}

void ItemController::IgnoreCollidableObject(ItemObject& item, bool ignore) {
    if (item.AlwaysEquip()) return;
    auto* own = item.GetComponent<platform::Collider>();
    if (!own) return;
    for (auto& reticle : mEquipReticles) {
        // Slots of other types are passed over, so collisions with them keep their setting.
        if (!reticle || reticle->_ItemType != item.GetItemType()) continue;
        if (auto* slot = reticle->GetComponent<platform::Collider>()) platform::Physics::IgnoreCollision(*own, *slot, ignore);
    }
}

void ItemController::Show() {
    if (mToolBelt) mToolBelt->SetActive(true);
    mIsHidden = false;
}

void ItemController::Hide() {
    if (mToolBelt) mToolBelt->SetActive(false);
    mIsHidden = true;
}

void ItemController::ToggleInventory() {
    if (mIsHidden) {
        Show();
    } else {
        Hide();
    }
}

}  // namespace TelvoStudios::ItemSystem

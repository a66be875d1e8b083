/*
 * Copies reported poses from the ItemMap of ActorNetworkedData onto the tracked items, once per
 * frame. Start settles which items are tracked and, on the Director's device, takes them out of
 * the physics simulation; Update then matches each one to its map entry by Id.
 */
#include "world/items/ItemPositionController.h"

#include "common/PlayerType.h"
#include "net/ActorNetworkedData.h"
#include "platform/physics/Rigidbody.h"
#include "platform/content/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "world/items/ItemObject.h"

CABIN_REGISTER_COMPONENT_AS(TelvoStudios::ItemSystem::ItemPositionController, "ItemPositionController");

namespace TelvoStudios::ItemSystem {

void ItemPositionController::Start() {
    // An authored list is used as it stands. Otherwise the search takes in inactive items too, so
    // one that is switched on later is already tracked.
    if (_trackedItems.empty())
        if (platform::Scene* scene = gameObject().scene())
            for (platform::GameObject* root : scene->GetRootGameObjects())
                for (ItemObject* item : root->GetComponentsInChildren<ItemObject>(true)) _trackedItems.emplace_back(item);
    // The copies are placed, not simulated: gravity would pull them between two reports.
    if (PlayerType::CurrentType() != VRPlayerType::Director) return;
    for (auto& tracked : _trackedItems)
        if (tracked)
            if (auto* body = tracked->GetComponent<platform::Rigidbody>()) body->SetKinematic(true);
}

void ItemPositionController::Update() {
    ActorNetworkedData* data = ActorNetworkedData::Get();
    if (!data || data->ItemMap.empty()) return;
    for (auto& tracked : _trackedItems) {
        ItemObject* item = tracked.get();
        if (!item) continue;
        auto it = data->ItemMap.find(item->Id());
        // An item without a report keeps its current pose. The key is the object's name, so items
        // sharing a name would share one pose.
        if (it == data->ItemMap.end()) continue;
        item->transform().SetPosition(it->second.Position);
        item->transform().SetEulerAngles(it->second.Euler);
    }
}

}  // namespace TelvoStudios::ItemSystem

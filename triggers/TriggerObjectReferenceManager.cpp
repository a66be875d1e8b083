/*
 * Maps ids to trigger objects for node lookups and for stopping scares, leaving entries of
 * vanished objects in the table, where they read as null.
 */
#include "triggers/TriggerObjectReferenceManager.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "triggers/TriggerObject.h"

CABIN_REGISTER_COMPONENT(TriggerObjectReferenceManager);

void TriggerObjectReferenceManager::CreateObjectReference(const std::string& id, TriggerObject& triggerObj) {
    auto it = mObjects.find(id);
    // Only a different object that still exists blocks the id; registering the same object again
    // passes.
    if (it != mObjects.end() && it->second && it->second.get() != &triggerObj) {
        platform::Log::Error("There is already a scene object with id [" + id + "]");
        return;
    }
    mObjects[id] = platform::Ref<TriggerObject>(&triggerObj);
}

TriggerObject* TriggerObjectReferenceManager::GetSceneObjectById(const std::string& id) const {
    auto it = mObjects.find(id);
    return it == mObjects.end() ? nullptr : it->second.get();
}

std::vector<TriggerObject*> TriggerObjectReferenceManager::Objects() const {
    std::vector<TriggerObject*> objects;
    // Entries whose object is gone are left out, so callers get no null pointers.
    for (const auto& [id, object] : mObjects)
        if (object) objects.push_back(object.get());
    return objects;
}

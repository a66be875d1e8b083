// TriggerObjectReferenceManager: the table from text id to the trigger objects of the loaded
// scenes, through which graph nodes find what they act on.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class TriggerObject;

class TriggerObjectReferenceManager : public platform::Behaviour {
public:
    // The first object keeps an id; a later one under the same id is refused with an error.
    // An entry whose object is gone (its scene unloaded) is free again.
    void CreateObjectReference(const std::string& id, TriggerObject& triggerObj);
    TriggerObject* GetSceneObjectById(const std::string& id) const;
    // The registered objects still about, in id order.
    std::vector<TriggerObject*> Objects() const;

private:
    std::map<std::string, platform::Ref<TriggerObject>> mObjects;
};

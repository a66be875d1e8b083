// TriggerData: one scare trigger ("Data/Trigger/<Id>"): its button (name, description, icon),
// the minimap location it is listed under, its cooldown and whether it is a final trigger.
// The behaviour graph that performs it is added with the trigger graphs.
#pragma once

#include <string>

#include "data/ITelvoData.h"
#include "platform/core/Resources.h"

class TriggerData : public platform::Asset, public ITelvoData {
public:
    std::string _Id;
    std::string LocationId;  // compared without regard to letter case
    std::string Icon;        // sprite name of the button's picture
    std::string Name;
    std::string Description = "Trigger Description";
    float Cooldown = 5.0f;  // seconds
    bool IsFinalTrigger = false;

    const std::string& Id() const override { return _Id; }
    void SetId(std::string id) override { _Id = std::move(id); }

    template <class V>
    void Fields(V& v) {
        v("Id", _Id);
        v("LocationId", LocationId);
        v("Icon", Icon);
        v("Name", Name);
        v("Description", Description);
        v("Cooldown", Cooldown);
        v("IsFinalTrigger", IsFinalTrigger);
    }
};

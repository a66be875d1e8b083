// TriggerData: one scare trigger ("Data/Trigger/<Id>"): its button (name, description, icon),
// the minimap location it is listed under, its cooldown, whether it is a final trigger, and the
// behaviour graph that performs it, held inline under "Graph".
#pragma once

#include <memory>
#include <string>

#include "data/ITelvoData.h"
#include "platform/core/FieldChecks.h"
#include "platform/core/Resources.h"
#include "triggers/TriggerBehaviourGraph.h"

class ITriggerData : public ITelvoData {
public:
    virtual const std::shared_ptr<TriggerBehaviourGraph>& Graph() const = 0;
    virtual void SetGraph(std::shared_ptr<TriggerBehaviourGraph> graph) = 0;
};

class TriggerData : public platform::Asset, public ITriggerData {
public:
    std::string _Id;
    std::shared_ptr<TriggerBehaviourGraph> _Graph;
    std::string LocationId;  // compared without regard to letter case
    std::string Icon;        // sprite name of the button's picture
    std::string Name;
    std::string Description = "Trigger Description";
    float Cooldown = 5.0f;  // seconds
    bool IsFinalTrigger = false;

    const std::string& Id() const override { return _Id; }
    void SetId(std::string id) override { _Id = std::move(id); }
    const std::shared_ptr<TriggerBehaviourGraph>& Graph() const override { return _Graph; }
    void SetGraph(std::shared_ptr<TriggerBehaviourGraph> graph) override { _Graph = std::move(graph); }

    template <class V>
    void Fields(V& v) {
        v("Id", _Id);
        v("Graph", _Graph);
        v("LocationId", LocationId);
        v("Icon", Icon);
        v("Name", Name);
        v("Description", Description);
        v("Cooldown", Cooldown, platform::InRange(0.0f, 3600.0f));  // a game lasts minutes, not hours
        v("IsFinalTrigger", IsFinalTrigger);
    }
};

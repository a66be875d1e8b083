// TriggerMapData: one trigger map record ("Data/TriggerMap/<Id>"): its id, its name and the map
// graph that unlocks the Director's triggers act by act, held inline under "Graph".
#pragma once

#include <memory>
#include <string>

#include "data/ITelvoData.h"
#include "platform/core/Resources.h"
#include "triggers/TriggerMapGraph.h"

class ITriggerMapData : public ITelvoData {
public:
    virtual const std::shared_ptr<TriggerMapGraph>& Graph() const = 0;
    virtual void SetGraph(std::shared_ptr<TriggerMapGraph> graph) = 0;
};

class TriggerMapData : public platform::Asset, public ITriggerMapData {
public:
    static constexpr const char* FOLDER = "Data/TriggerMap/";

    std::string _Id;
    std::shared_ptr<TriggerMapGraph> _Graph;
    std::string Name;

    const std::string& Id() const override { return _Id; }
    void SetId(std::string id) override { _Id = std::move(id); }
    const std::shared_ptr<TriggerMapGraph>& Graph() const override { return _Graph; }
    void SetGraph(std::shared_ptr<TriggerMapGraph> graph) override { _Graph = std::move(graph); }

    template <class V>
    void Fields(V& v) {
        v("Id", _Id);
        v("Graph", _Graph);
        v("Name", Name);
    }
};

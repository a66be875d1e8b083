// TriggerMapData: one trigger map record ("Data/TriggerMap/<Id>"). The map's graph is added
// with the trigger graphs; until then the record carries its id and name.
#pragma once

#include <string>

#include "data/ITelvoData.h"
#include "platform/core/Resources.h"

class TriggerMapData : public platform::Asset, public ITelvoData {
public:
    std::string _Id;
    std::string Name;

    const std::string& Id() const override { return _Id; }
    void SetId(std::string id) override { _Id = std::move(id); }

    template <class V>
    void Fields(V& v) {
        v("Id", _Id);
        v("Name", Name);
    }
};

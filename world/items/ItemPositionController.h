// ItemPositionController: in the environment scene; on the Director's device it moves the
// copies of the network-tracked items to the poses the VR device last reported.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace TelvoStudios::ItemSystem {

class ItemObject;

class ItemPositionController : public platform::Behaviour {
public:
    std::vector<platform::Ref<ItemObject>> _trackedItems;  // all items of the scene when left empty

    template <class V>
    void Fields(V& v) {
        v("_trackedItems", _trackedItems);
    }

    void Start() override;
    void Update() override;
};

}  // namespace TelvoStudios::ItemSystem

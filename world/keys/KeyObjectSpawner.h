// KeyObjectSpawner: on its first frame, chooses the scenario's three keys among the scene's key
// objects (by default one per area, in shuffled order), hides every key and hands the choice to
// the key manager. Runs on both devices; only the VR device's choice is played.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "world/keys/KeyObject.h"

class KeyObjectSpawner : public platform::Behaviour {
public:
    struct KeyObjectData {
        KeyObject::Location Location = KeyObject::Location::Any;
        std::vector<platform::Ref<KeyObject>> Keys;
    };

    std::vector<KeyObjectData> KeyObjectsData;  // rebuilt at start
    bool _ShuffleKeys = true;
    bool _OrderSequentially = false;

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("_ShuffleKeys", _ShuffleKeys);
        v("_OrderSequentially", _OrderSequentially);
    }

    void Start() override;
};

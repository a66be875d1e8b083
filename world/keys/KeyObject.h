// KeyObject: a key placed by the level's author in one area of the cabin. It carries no code
// until the game reveals it; a revealed key opens the locks that doors lock themselves with and
// is used up by the first one it opens.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"

class LockObject;

class KeyObject : public platform::Behaviour {
public:
    enum class Location : int32_t { Any = 0, Kitchen = 1, Bedroom = 2 };
    static constexpr int cLocationCount = 3;

    std::string KeyCode;  // empty until revealed
    Location SpawnLocation = Location::Any;

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("SpawnLocation", SpawnLocation);
    }

    // A lock this key opened: the key is used up.
    void OnUnlock(LockObject& lock);
};

CABIN_ENUM_NAMES(KeyObject::Location, {KeyObject::Location::Any, "Any"}, {KeyObject::Location::Kitchen, "Kitchen"},
                 {KeyObject::Location::Bedroom, "Bedroom"});

// Surroundings: what a person in the headset sees of where they stand, in words for the
// terminal: the room (the floor under them), which way they face, and the things of the game in
// arm's reach or a few steps away (the knocker, door handles, padlocks, keys, the torch and the
// map). Read from the scene as the player would see it; nothing in it acts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/play/actor/RoutePlanner.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class GameObject;
class Runtime;
}  // namespace platform

namespace cabin::map {
struct FloorPlan;
}

namespace cabin::play::actor {

class ItemGestures;

class Surroundings {
public:
    struct Thing {
        std::string name;  // "the kitchen door's handle", "a key, lit by the torch"
        platform::Ref<platform::GameObject> object;
        float distance = 0;  // from the eyes, on the ground
        bool inReach = false;
    };

    explicit Surroundings(platform::Runtime& device);
    ~Surroundings();

    // Inside the device's scope.
    std::string Room(const platform::Vec3& at);
    static std::string Facing(float yawDegrees);
    // The things of the game within `within` metres, nearest first. A key is among them only
    // when the eyes see it: no wall or shut door stands between.
    std::vector<Thing> Around(const ItemGestures& hands, const platform::Vec3& eyes, float within = 3.0f);
    // "You stand in the Hall, facing north. In reach: ... Near: ..."
    std::string Describe(const ItemGestures& hands, const platform::Vec3& eyes, float yawDegrees);

    // A door by the words a person uses ("kitchen", "front door", "" for the nearest), with its
    // handle and padlock; nullptr when none is within `within` metres.
    struct Door {
        std::string name;  // "the kitchen door"
        platform::Ref<platform::GameObject> leaf, handle, padlock;  // padlock: one still on it
    };
    bool FindDoor(const std::string& words, const platform::Vec3& eyes, float within, Door& door);
    // How it stands now: swung open, and whether a padlock still hangs on it.
    static bool IsOpen(const Door& door);
    static bool IsPadlocked(const Door& door);
    // Words for a door object's name: "KitchenDoor" is "the kitchen door".
    static std::string DoorWords(const std::string& objectName);

private:
    platform::Runtime& mDevice;
    std::unique_ptr<map::FloorPlan> mPlan;
    const void* mPlanScene = nullptr;  // the scene the plan was read from
    RoutePlanner mSight;  // what stands between the eyes and a thing, looked over afresh each time
};

}  // namespace cabin::play::actor

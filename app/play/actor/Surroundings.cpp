/*
 * Reads the loaded scenes afresh on each call and puts what it finds into plain words. Describe
 * draws the other parts together: Room names the floor under the eyes, Facing the heading, and
 * Around gathers doors, keys and carried items, sorted by distance. FindDoor turns typed words
 * into a Door, which IsOpen and IsPadlocked then check against the live door object. Two things
 * are kept between calls: the floor plan, as long as its scene stays loaded, and the sight grid,
 * surveyed again when a key is near enough to matter.
 */
#include "app/play/actor/Surroundings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/map/FloorPlan.h"
#include "app/play/actor/ItemGestures.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Animator.h"
#include "world/doors/DoorGrabbable.h"
#include "world/doors/DoorObject.h"
#include "world/doors/KnockController.h"
#include "world/doors/LockObject.h"
#include "world/keys/KeyObjectGrabbable.h"

namespace cabin::play::actor {

using platform::GameObject;
using platform::Vec3;

namespace {

constexpr float cOnTheBelt = 0.5f;  // the torch and the map this close go along on the belt

// Distance over the ground only, so a key on a high shelf is as near as one on the floor beneath
// it.
float Across(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Even-odd test: each edge crossed by a ray from the point flips the answer. Corners must run in
// order round the outline; j starts at 3 so the closing edge is counted. The first condition also
// rules out level edges, which keeps the division from dividing by zero.
bool Inside(const std::array<map::Point, 4>& c, float x, float z) {
    bool in = false;
    for (size_t i = 0, j = 3; i < 4; j = i++)
        if ((c[i].z > z) != (c[j].z > z) && x < (c[j].x - c[i].x) * (z - c[i].z) / (c[j].z - c[i].z) + c[i].x) in = !in;
    return in;
}

// Shoelace sum over the same edge order; the absolute value makes the winding direction
// irrelevant.
float Area(const std::array<map::Point, 4>& c) {
    float a = 0;
    for (size_t i = 0, j = 3; i < 4; j = i++) a += (c[j].x + c[i].x) * (c[j].z - c[i].z);
    return std::fabs(a) / 2;
}

// Every capital after the first letter starts a new word, so "FrontDoor" gives "front door" but
// "TVRoom" gives "t v room". The casts matter because the cctype calls are undefined for negative
// chars.
std::string Spaced(const std::string& camel) {
    std::string out;
    for (char ch : camel) {
        if (std::isupper(static_cast<unsigned char>(ch)) && !out.empty()) out += ' ';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return out;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

template <class T>
std::vector<T*> Every(platform::Runtime& device) {
    std::vector<T*> out;
    platform::SceneManager& scenes = device.GetSceneManager();
    for (int i = 0; i < scenes.sceneCount(); ++i)
        for (GameObject* root : scenes.GetSceneAt(i)->GetRootGameObjects())
            for (T* c : root->GetComponentsInChildren<T>(false)) out.push_back(c);
    return out;
}

// A padlock counts only while its object is active in the hierarchy; the first such one stands for
// the door.
LockObject* PadlockOn(DoorObject& door) {
    for (const auto& lock : door._Locks)
        if (lock && lock->gameObject().activeInHierarchy()) return lock.get();
    return nullptr;
}

}  // namespace

Surroundings::Surroundings(platform::Runtime& device) : mDevice(device) {}
// Defined here because the header only declares FloorPlan, and unique_ptr needs the full type to
// delete it.
Surroundings::~Surroundings() = default;

std::string Surroundings::DoorWords(const std::string& objectName) { return "the " + Spaced(objectName); }

std::string Surroundings::Facing(float yaw) {
    static const char* cWays[] = {"north", "north-east", "east", "south-east", "south", "south-west", "west", "north-west"};
    // The inner fmod keeps the sign, so 360 is added before the second. A yaw of -30 becomes 330,
    // then 7.33, rounds to 7: north-west. 350 rounds to 8, which the last modulo brings back to
    // north.
    const int i = static_cast<int>(std::lround(std::fmod(std::fmod(yaw, 360.0f) + 360.0f, 360.0f) / 45.0f)) % 8;
    return cWays[i];
}

std::string Surroundings::Room(const Vec3& at) {
    // The plan of the scene with rooms in it (the environment), read again when it is reloaded.
    platform::SceneManager& scenes = mDevice.GetSceneManager();
    const platform::Scene* withRooms = nullptr;
    // The remembered scene pointer is only compared with the loaded ones, never followed, so it
    // may outlast its scene.
    for (int i = 0; i < scenes.sceneCount() && !withRooms; ++i) {
        const platform::Scene* scene = scenes.GetSceneAt(i);
        if (scene == mPlanScene && mPlan) withRooms = scene;
    }
    if (!withRooms) {
        mPlan.reset();
        mPlanScene = nullptr;
        for (int i = 0; i < scenes.sceneCount(); ++i) {
            auto plan = std::make_unique<map::FloorPlan>(map::ReadFloorPlan(*scenes.GetSceneAt(i)));
            // A scene without rooms is passed over. If none has any, the plan stays null and the
            // next call searches again.
            if (plan->rooms.empty()) continue;
            mPlan = std::move(plan);
            mPlanScene = scenes.GetSceneAt(i);
            break;
        }
    }
    if (!mPlan) return {};
    // The smallest floor under the feet: a room's, rather than the grounds' around it.
    std::string room;
    // Larger than any real floor, so the first match is taken. With a 4 by 3 m room inside 30 by
    // 20 m grounds, 12 beats 600 whichever comes first.
    float smallest = 1e9f;
    for (const auto& shape : mPlan->shapes) {
        if (shape.kind != map::ShapeKind::Floor || shape.room.empty() || !Inside(shape.corners, at.x, at.z)) continue;
        if (const float a = Area(shape.corners); a < smallest) smallest = a, room = shape.room;
    }
    return room;
}

std::vector<Surroundings::Thing> Surroundings::Around(const ItemGestures& hands, const Vec3& eyes, float within) {
    std::vector<Thing> things;
    auto add = [&](std::string name, GameObject& o) {
        const Vec3 at = o.transform().position();
        const float d = Across(at, eyes);
        if (d > within) return;
        things.push_back({std::move(name), platform::Ref<GameObject>(&o), d, hands.InReach(at)});
    };
    for (DoorObject* door : Every<DoorObject>(mDevice)) {
        const std::string words = DoorWords(door->gameObject().name());
        if (KnockController* knocker = door->KnockController(); knocker && knocker->gameObject().activeInHierarchy())
            add(words + "'s knocker", knocker->gameObject());
        if (door->_DoorGrabbable && door->_DoorGrabbable->gameObject().activeInHierarchy())
            add(words + "'s handle", door->_DoorGrabbable->gameObject());
        if (LockObject* lock = PadlockOn(*door)) add("a padlock on " + words, lock->gameObject());
    }
    bool surveyed = false;
    for (KeyObjectGrabbable* key : Every<KeyObjectGrabbable>(mDevice)) {
        // Tested before add does so again, to spare far keys the survey and the sight check.
        if (Across(key->transform().position(), eyes) > within) continue;
        // Surveyed at most once per call, and not at all when no key is within range.
        if (!surveyed) mSight.Survey(mDevice), surveyed = true;
        // A key in the next room, or behind a shut door, is not seen from here.
        if (!mSight.Visible(eyes, key->transform().position())) continue;
        add(key->OutlineShown() ? "a key, lit by the torch" : "a key", key->gameObject());
    }
    for (const char* kit : {"PlayerKit/Torch", "PlayerKit/Map"})
        if (GameObject* item = GameObject::Find(kit); item && item->activeInHierarchy() &&
                                                      Across(item->transform().position(), eyes) > cOnTheBelt)
            add("the " + Lower(item->name()), *item);
    std::sort(things.begin(), things.end(), [](const Thing& a, const Thing& b) { return a.distance < b.distance; });
    return things;
}

std::string Surroundings::Describe(const ItemGestures& hands, const Vec3& eyes, float yaw) {
    const std::string room = Room(eyes);
    std::string text = "You stand " + (room.empty() ? std::string("outside") : "in the " + Spaced(room)) + ", facing " +
                       Facing(yaw) + ".";
    std::string reach, near;
    // Around sorts its result, so both lists come out nearest first; only things out of reach
    // carry a distance.
    for (const Thing& t : Around(hands, eyes)) {
        std::string& list = t.inReach ? reach : near;
        char metres[32];
        std::snprintf(metres, sizeof metres, " (%.1f m)", t.distance);
        list += (list.empty() ? "" : ", ") + t.name + (t.inReach ? "" : metres);
    }
    if (!reach.empty()) text += " In reach: " + reach + ".";
    if (!near.empty()) text += " Near: " + near + ".";
    return text + "\n";
}

// False also when the leaf is gone or has no animator, so it does not prove that the door stands
// shut.
bool Surroundings::IsOpen(const Door& door) {
    auto* object = door.leaf ? door.leaf->GetComponent<DoorObject>() : nullptr;
    const platform::Animator* anim = object ? object->Anim() : nullptr;
    return anim && (anim->GetTrigger("DoorOpen") || anim->GetTrigger("RDoorOpen"));
}

// Looks at the door's locks again rather than at the stored padlock, so one that has come off
// since FindDoor is noticed.
bool Surroundings::IsPadlocked(const Door& door) {
    auto* object = door.leaf ? door.leaf->GetComponent<DoorObject>() : nullptr;
    return object && PadlockOn(*object);
}

bool Surroundings::FindDoor(const std::string& words, const Vec3& eyes, float within, Door& found) {
    std::string wanted = Lower(words);
    if (wanted.rfind("the ", 0) == 0) wanted = wanted.substr(4);
    // "The Kitchen Door" is cut down to "kitchen". "the door" leaves just "door", which has no
    // space before it and is cleared on the next line, so any door matches.
    if (const auto at = wanted.find(" door"); at != std::string::npos) wanted = wanted.substr(0, at);
    if (wanted == "door") wanted.clear();
    float best = within;
    bool any = false;
    for (DoorObject* door : Every<DoorObject>(mDevice)) {
        const std::string name = Spaced(door->gameObject().name());
        // A part of the name is enough: "kit" finds the kitchen door.
        if (!wanted.empty() && name.find(wanted) == std::string::npos) continue;
        GameObject* handle = door->_DoorGrabbable ? &door->_DoorGrabbable->gameObject() : nullptr;
        const float d = Across(handle ? handle->transform().position() : door->transform().position(), eyes);
        // The limit shrinks to each match, leaving the nearest; a door at exactly the limit still
        // counts, and of two equally near the later wins.
        if (d > best) continue;
        best = d;
        any = true;
        // Written only on a match, so when the result is false the caller's Door is left as it
        // was.
        found.name = DoorWords(door->gameObject().name());
        found.leaf.Reset(&door->gameObject());
        found.handle.Reset(handle);
        LockObject* lock = PadlockOn(*door);
        found.padlock.Reset(lock ? &lock->gameObject() : nullptr);
    }
    return any;
}

}  // namespace cabin::play::actor

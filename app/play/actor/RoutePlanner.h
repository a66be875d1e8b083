// RoutePlanner: the ways through the cabin and its clearing, as a player learns them by looking
// around: walls, furniture and fences stand in the way, doorways are the gaps between them, a
// shut door closes its doorway, the well is a place to keep away from. It is a grid over the
// ground, 10 cm a cell, in which every solid thing is grown by half the body's width; a route is
// the shortest way over it (A*), straightened wherever a straight walk is clear.
//
// Doors are kept apart from the rest: each has its leaf's cells, and the caller says per route
// which doors it can get through (open ones, shut ones it can open or unlock).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class Animator;
class GameObject;
class Runtime;
}  // namespace platform

namespace cabin::play::actor {

class RoutePlanner {
public:
    struct Door {
        std::string name;
        platform::Vec3 centre{0};  // on the floor, in the middle of the doorway
        platform::Vec3 across{0};  // unit, along the passage (through the doorway)
        platform::Ref<platform::Animator> leaf;         // how it stands: open or shut
        platform::Ref<platform::GameObject> handle;     // where the hand goes to open it
        std::vector<platform::Ref<platform::GameObject>> padlocks;
        std::vector<int> cells;
        bool Open() const;
        // A padlock hangs on it.
        bool Padlocked() const;
    };

    static constexpr float cCell = 0.1f;
    static constexpr float cBodyRadius = 0.28f;

    // Looks over the device's loaded scenes (inside the device's scope). Again after something
    // that stood in the way went (the gate's blocker).
    void Survey(platform::Runtime& device);
    bool Surveyed() const { return !mBlocked.empty(); }

    // The way from one point to another, as points to walk through (the last is `to`, or the
    // nearest free place to it); empty when there is none. `passable` says which doors can be
    // got through, open or shut (without it, the open ones); `intoDanger` lets the route end
    // inside a death volume.
    std::vector<platform::Vec3> Route(const platform::Vec3& from, const platform::Vec3& to,
                                      const std::function<bool(const Door&)>& passable, bool intoDanger) const;
    // The first door the way crosses between two points, or nullptr.
    const Door* DoorBetween(const platform::Vec3& a, const platform::Vec3& b) const;
    // Whether the eye sees from one point to the other: nothing solid stands higher than the
    // line between them and no shut door is in the way (the thing the far point lies on does
    // not count).
    bool Visible(const platform::Vec3& eye, const platform::Vec3& at) const;
    // Whether two places to stand see each other at chest height (the same room).
    bool InSight(const platform::Vec3& a, const platform::Vec3& b) const;
    // The free place nearest to a point that sees it (the point itself when it is free).
    platform::Vec3 NearestFree(const platform::Vec3& p) const;
    // Whether a point stands clear of everything solid.
    bool Free(const platform::Vec3& p) const;
    // Where a thing may have been put down round a point: the tops of what stands there (seats,
    // tables, shelves; not walls), one every `step` metres within `radius`, nearest it first.
    std::vector<platform::Vec3> Surfaces(const platform::Vec3& around, float radius, float step) const;

    std::vector<Door>& doors() { return mDoors; }
    const std::vector<platform::Vec3>& dangers() const { return mDangerCentres; }

private:
    int Cell(const platform::Vec3& p) const;
    platform::Vec3 Centre(int cell) const;
    bool Clear(int cell, const std::vector<char>& closed, bool intoDanger) const;
    bool Straight(const platform::Vec3& a, const platform::Vec3& b, const std::vector<char>& closed, bool intoDanger) const;
    int NearestClear(int cell, const std::vector<char>& closed, bool intoDanger) const;

    float mMinX = 0, mMinZ = 0;
    int mWidth = 0, mDepth = 0;
    std::vector<char> mBlocked;  // walls, furniture, fences, grown by the body's width
    std::vector<float> mTop;     // the top of what stands in the cell, or below the floor
    std::vector<char> mDanger;   // death volumes
    std::vector<int> mDoorOf;    // -1, or the door whose leaf is in the cell
    std::vector<Door> mDoors;
    std::vector<platform::Vec3> mDangerCentres;
};

}  // namespace cabin::play::actor

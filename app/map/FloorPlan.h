// FloorPlan: a top-down reading of an environment scene, in metres on the ground plane (x east,
// z north): the static colliders' footprints sorted into floors, walls and furniture, the rooms
// named by the floors' parents, and the places that matter to a game (doors, key places, death
// volumes, the exit, the start, the Director's cameras, the doors' padlocks and the player's kit).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace platform {
class GameObject;
class Scene;
}  // namespace platform

namespace cabin::map {

struct Point {
    float x = 0, z = 0;
};

enum class ShapeKind { Floor, Wall, Furniture, Death };

struct Footprint {
    ShapeKind kind = ShapeKind::Furniture;
    std::string path;  // the collider's object, from its scene root
    std::string room;  // its parent's name
    std::array<Point, 4> corners;
    float bottom = 0, top = 0;  // heights
    bool opensWithExit = false;  // taken away when the exit opens (the gate's blocker)
};

struct Room {
    std::string name;
    Point centre;    // where its name goes: the floor's middle, or its nearest open part
    float width = 0;  // of its floor, for fitting the name
};

struct Place {
    std::string kind;  // "door", "key", "exit", "start", "camera", "padlock", "item"
    std::string name;  // the object's name
    std::string path;
    Point at;
    float yaw = 0;            // degrees, 0 facing north (+z), clockwise seen from above
    std::string area;         // a key's area, a camera's location
    std::string id;           // a door's or a camera's id; a padlock's door; an item's type
    bool locked = false;      // doors
    float fieldOfView = 0;    // cameras, horizontal degrees
    float range = 0;          // cameras: how far the cone is drawn
    int act = 0;              // cameras
};

struct FloorPlan {
    std::string scene;
    std::vector<Footprint> shapes;
    std::vector<Room> rooms;
    std::vector<Place> places;
    Point min, max;  // around everything drawn

    size_t Count(ShapeKind kind) const;
    size_t Count(const std::string& placeKind) const;
};

// Reads every object of the scene, active or not (keys and the exit wait hidden).
FloorPlan ReadFloorPlan(const platform::Scene& scene);

// A place where a walked path goes through a wall standing at body height.
struct WallCrossing {
    size_t step = 0;   // the index of the first point past the wall
    std::string wall;  // the wall's path
    Point from, to;
};

// The walls a path of head positions walks through. Steps longer than `jump` are teleports and
// placements, not walking, and are left out; points inside a wall (a head leant into it) count
// on the side they came from. A blocker the exit takes away is no wall.
std::vector<WallCrossing> WallCrossings(const FloorPlan& plan, const std::vector<Point>& path, float jump = 1.5f);

// What a camera sees from above: its position, then `rays` points along the edge of its view
// from one side of its field to the other, each at its range or at the first wall in the way
// (a wall the camera is fixed in does not hide its view).
std::vector<Point> ViewCone(const FloorPlan& plan, const Place& camera, int rays = 48);

}  // namespace cabin::map

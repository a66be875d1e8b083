/*
 * Flattens a scene's object tree into footprints and places on the ground plane, then answers
 * questions of geometry from that plan alone. ReadFloorPlan sends a Reader down from each root,
 * which appends to the plan as it goes. Marking what the exit clears, naming rooms and framing the
 * plan wait for Finish, because they need the complete lists. WallCrossings and ViewCone test
 * paths and sight lines against the wall quads.
 */
#include "app/map/FloorPlan.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "world/actor/ActorDeathTrigger.h"
#include "world/actor/ActorStartPosition.h"
#include "world/actor/DirectorCameraController.h"
#include "world/actor/EndingObjectGrabbable.h"
#include "world/doors/DoorObject.h"
#include "world/doors/LockObject.h"
#include "world/items/ItemObject.h"
#include "world/keys/KeyObject.h"

namespace cabin::map {

namespace {

using platform::Vec3;

// Slabs this thin at foot height are floors; anything whose underside is above head height is a
// ceiling or a beam and would cover the plan.
constexpr float cFloorThickness = 0.35f;
constexpr float cCeilingHeight = 2.2f;
constexpr float cWallHeight = 1.8f;
constexpr float cWallThickness = 0.45f;

Point Ground(const Vec3& v) { return {v.x, v.z}; }

// Measured from +z towards +x, so a forward of (1, 0, 0) gives 90. Height is ignored, so a pitched
// camera keeps its heading.
float Yaw(const platform::Transform& t) {
    const Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * 57.29578f;
}

// The box's four lower corners, turned with it; other shapes give their world bounds.
std::array<Point, 4> Corners(const platform::Collider& c, float& bottom, float& top) {
    const auto b = c.bounds();
    bottom = b.min().y;
    top = b.max().y;
    if (auto* box = dynamic_cast<const platform::BoxCollider*>(&c)) {
        const auto& t = c.transform();
        const Vec3 e = box->size() * 0.5f;
        std::array<Point, 4> out;
        // The corners go round the rectangle, so neighbours in the array share an edge; Classify,
        // Inside and the edge loops below rely on that order.
        const Vec3 local[4] = {{-e.x, -e.y, -e.z}, {e.x, -e.y, -e.z}, {e.x, -e.y, e.z}, {-e.x, -e.y, e.z}};
        for (int i = 0; i < 4; ++i) out[i] = Ground(t.TransformPoint(box->center() + local[i]));
        return out;
    }
    const Vec3 lo = b.min(), hi = b.max();
    return {Point{lo.x, lo.z}, Point{hi.x, lo.z}, Point{hi.x, hi.z}, Point{lo.x, hi.z}};
}

// A floor needs a low top as well as a thin slab: a table top at 0.8 m is thin but becomes
// furniture. A box 2.5 m tall and 0.2 m thick is a wall, while a cupboard 2 m tall and 0.6 m deep
// is furniture.
ShapeKind Classify(const std::array<Point, 4>& corners, float bottom, float top) {
    if (top - bottom <= cFloorThickness && top <= cFloorThickness + 0.1f) return ShapeKind::Floor;
    auto length = [](Point a, Point b) { return std::hypot(a.x - b.x, a.z - b.z); };
    const float thin = std::min(length(corners[0], corners[1]), length(corners[1], corners[2]));
    if (top - bottom >= cWallHeight && thin <= cWallThickness) return ShapeKind::Wall;
    return ShapeKind::Furniture;
}

class Reader {
public:
    explicit Reader(FloorPlan& plan) : mPlan(plan) {}

    void Walk(platform::GameObject& o) {
        ReadColliders(o);
        ReadPlaces(o);
        for (int i = 0; i < o.transform().childCount(); ++i) Walk(o.transform().GetChild(i)->gameObject());
    }

    void Finish() {
        // The exit may come after its blockers in the tree, so matching waits until here. The
        // added slash takes in everything beneath a blocker without also catching a sibling whose
        // name merely starts the same, as Gate would with Gate2.
        for (auto& f : mPlan.shapes)
            for (const std::string& blocker : mExitBlockers)
                if (f.path == blocker || f.path.starts_with(blocker + "/")) f.opensWithExit = true;
        NameRooms();
        Frame();
    }

private:
    void ReadColliders(platform::GameObject& o) {
        const bool death = o.GetComponent<ActorDeathTrigger>() != nullptr;
        for (auto* c : o.GetComponents<platform::Collider>()) {
            // Moving things (items, the player) are not part of the building.
            if (auto* body = c->attachedRigidbody(); body && !body->isKinematic()) continue;
            if (c->isTrigger() && !death) continue;
            // A door's leaf is drawn as its door; walking through it open is no crossing.
            if (o.GetComponentInParent<DoorObject>()) continue;
            Footprint f;
            f.corners = Corners(*c, f.bottom, f.top);
            // Death volumes skip both the height cut and the classification, so they are kept at
            // any height.
            if (!death && f.bottom >= cCeilingHeight) continue;
            f.kind = death ? ShapeKind::Death : Classify(f.corners, f.bottom, f.top);
            f.path = o.Path();
            if (auto* parent = o.transform().parent()) f.room = parent->gameObject().name();
            mPlan.shapes.push_back(std::move(f));
        }
    }

    void ReadPlaces(platform::GameObject& o) {
        if (o.GetComponent<ActorStartPosition>()) Add(o, "start");
        if (auto* door = o.GetComponent<DoorObject>()) {
            // `place` refers into the vector, so its fields are set before the padlocks are added:
            // another Add may reallocate and leave it dangling.
            auto& place = Add(o, "door");
            place.id = door->DoorId();
            place.locked = door->IsLocked();
            for (const auto& lock : door->_Locks)
                if (lock) Add(lock->gameObject(), "padlock").id = door->DoorId();
        }
        // The things the player starts with (the torch, the map) where they wait to be taken.
        if (auto* item = o.GetComponent<TelvoStudios::ItemSystem::ItemObject>(); item && !o.GetComponent<KeyObject>())
            Add(o, "item").id = platform::EnumName(item->_ItemType);
        if (auto* key = o.GetComponent<KeyObject>()) Add(o, "key").area = platform::EnumName(key->SpawnLocation);
        if (auto* exit = o.GetComponent<EndingObjectGrabbable>()) {
            Add(o, "exit");
            for (const auto& blocker : exit->disableObjects)
                if (blocker) mExitBlockers.push_back(blocker->Path());
        }
        if (auto* cameras = o.GetComponent<DirectorCameraController>())
            for (const auto& camera : cameras->directorCameras) {
                if (!camera._Camera) continue;
                auto& place = Add(camera._Camera->gameObject(), "camera");
                place.id = camera._Id;
                place.area = camera._LocationId;
                place.act = camera._ActNumber;
                // The camera's angle is vertical, while the plan needs the horizontal one. With 60
                // degrees and an aspect of 16:9, tan(30) * 1.78 is about 1.03, which gives roughly
                // 91.5 degrees.
                const float vertical = camera._Camera->fieldOfView * 0.0174533f;
                place.fieldOfView =
                    2.0f * std::atan(std::tan(vertical * 0.5f) * camera._Camera->aspect) * 57.29578f;
                place.range = std::min(camera._Camera->farClipPlane, 4.0f);
            }
    }

    Place& Add(platform::GameObject& o, const char* kind) {
        Place p;
        p.kind = kind;
        p.name = o.name();
        p.path = o.Path();
        p.at = Ground(o.transform().position());
        p.yaw = Yaw(o.transform());
        mPlan.places.push_back(std::move(p));
        return mPlan.places.back();
    }

    // A room is the parent of floor slabs; its label sits in the middle of its floors.
    void NameRooms() {
        struct Box {
            Point lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        };
        // Keyed by name alone, so floors under different parents of the same name merge into one
        // room. `order` keeps the sequence in which the scene gave them.
        std::map<std::string, Box> floors;
        std::vector<std::string> order;
        for (const auto& s : mPlan.shapes) {
            if (s.kind != ShapeKind::Floor || s.room.empty()) continue;
            if (!floors.count(s.room)) order.push_back(s.room);
            auto& box = floors[s.room];
            for (const auto& c : s.corners) {
                box.lo = {std::min(box.lo.x, c.x), std::min(box.lo.z, c.z)};
                box.hi = {std::max(box.hi.x, c.x), std::max(box.hi.z, c.z)};
            }
        }
        // A floor around other rooms (the grounds around the house) has its name put where none
        // of them is, nearest its middle.
        auto insideOther = [&](const std::string& self, Point p, float margin) {
            for (const auto& [other, box] : floors)
                if (other != self && p.x > box.lo.x - margin && p.x < box.hi.x + margin && p.z > box.lo.z - margin &&
                    p.z < box.hi.z + margin)
                    return true;
            return false;
        };
        for (const auto& name : order) {
            const auto& box = floors[name];
            const Point middle{(box.lo.x + box.hi.x) * 0.5f, (box.lo.z + box.hi.z) * 0.5f};
            Point at = middle;
            if (insideOther(name, middle, 0)) {
                // Tries a grid of 41 by 41 points, edges included; on a floor 40 m wide they lie 1
                // m apart.
                constexpr int cSteps = 40;
                float best = 1e30f;
                for (int i = 0; i <= cSteps; ++i)
                    for (int j = 0; j <= cSteps; ++j) {
                        const Point p{box.lo.x + (box.hi.x - box.lo.x) * i / cSteps,
                                      box.lo.z + (box.hi.z - box.lo.z) * j / cSteps};
                        const float d = (p.x - middle.x) * (p.x - middle.x) + (p.z - middle.z) * (p.z - middle.z);
                        // A candidate must keep 1 m clear of the other rooms' boxes. If none does,
                        // the label stays at the middle.
                        if (d < best && !insideOther(name, p, 1.0f)) best = d, at = p;
                    }
            }
            mPlan.rooms.push_back({name, at, box.hi.x - box.lo.x});
        }
    }

    void Frame() {
        bool any = false;
        auto take = [&](Point p) {
            // The first point seeds both ends; otherwise the default (0, 0) would stretch the
            // frame to the origin.
            if (!any) mPlan.min = mPlan.max = p;
            any = true;
            mPlan.min = {std::min(mPlan.min.x, p.x), std::min(mPlan.min.z, p.z)};
            mPlan.max = {std::max(mPlan.max.x, p.x), std::max(mPlan.max.z, p.z)};
        };
        for (const auto& s : mPlan.shapes)
            for (const auto& c : s.corners) take(c);
        for (const auto& p : mPlan.places) take(p.at);
        // An empty plan still gets a frame of 1 by 1, not one of zero size.
        if (!any) mPlan.max = {1, 1};
    }

    FloorPlan& mPlan;
    std::vector<std::string> mExitBlockers;  // objects the exit hides when it opens
};

}  // namespace

size_t FloorPlan::Count(ShapeKind kind) const {
    return static_cast<size_t>(std::count_if(shapes.begin(), shapes.end(), [&](auto& s) { return s.kind == kind; }));
}

size_t FloorPlan::Count(const std::string& placeKind) const {
    return static_cast<size_t>(
        std::count_if(places.begin(), places.end(), [&](auto& p) { return p.kind == placeKind; }));
}

FloorPlan ReadFloorPlan(const platform::Scene& scene) {
    FloorPlan plan;
    plan.scene = scene.name();
    Reader reader(plan);
    for (auto* root : scene.GetRootGameObjects()) reader.Walk(*root);
    reader.Finish();
    return plan;
}

namespace {

// Its sign tells on which side of the line from o to a the point b lies, and zero means on the
// line. With o (0, 0), a (1, 0) and b (0, 1) it is 1.
float Cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); }

// The point is outside when it lies left of one edge and right of another, so the corners may run
// either way round. A point on the border counts as inside, because zero sets neither flag.
bool Inside(const std::array<Point, 4>& q, Point p) {
    bool positive = false, negative = false;
    for (size_t i = 0; i < 4; ++i) {
        const float c = Cross(q[i], q[(i + 1) % 4], p);
        positive |= c > 0;
        negative |= c < 0;
    }
    return !(positive && negative);
}

// Each segment must have its ends on opposite sides of the other's line. Zero is grouped with the
// negative side, so segments on one common line never meet.
bool SegmentsMeet(Point a, Point b, Point c, Point d) {
    const float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

bool SegmentMeetsQuad(const std::array<Point, 4>& q, Point a, Point b) {
    for (size_t i = 0; i < 4; ++i)
        if (SegmentsMeet(a, b, q[i], q[(i + 1) % 4])) return true;
    return false;
}

}  // namespace

std::vector<WallCrossing> WallCrossings(const FloorPlan& plan, const std::vector<Point>& path, float jump) {
    constexpr float cBodyHeight = 1.0f;  // a wall there stops a body; a lintel or a beam does not
    std::vector<WallCrossing> crossings;
    for (const Footprint& wall : plan.shapes) {
        if (wall.kind != ShapeKind::Wall || wall.opensWithExit || wall.bottom > cBodyHeight || wall.top < cBodyHeight) continue;
        // The last path point outside this wall; it stays put while the head is inside. With point
        // 3 outside, 4 and 5 inside and 6 outside, the segment from 3 to 6 is tested: it crosses
        // if 6 is on the far side, but not if the head came back on the same side.
        std::optional<size_t> lastOutside;
        for (size_t i = 0; i < path.size(); ++i) {
            if (i > 0) {
                // Compared as squares, which spares the root. The reset precedes the test below,
                // so no segment spans a teleport.
                const float dx = path[i].x - path[i - 1].x, dz = path[i].z - path[i - 1].z;
                if (dx * dx + dz * dz > jump * jump) lastOutside.reset();  // a teleport starts afresh
            }
            if (Inside(wall.corners, path[i])) continue;
            if (lastOutside && *lastOutside + 1 <= i && SegmentMeetsQuad(wall.corners, path[*lastOutside], path[i]))
                crossings.push_back({i, wall.path, path[*lastOutside], path[i]});
            lastOutside = i;
        }
    }
    // Crossings were gathered wall by wall, so they are put in path order here; those of one step
    // have no fixed order among themselves.
    std::sort(crossings.begin(), crossings.end(), [](const WallCrossing& a, const WallCrossing& b) { return a.step < b.step; });
    return crossings;
}

std::vector<Point> ViewCone(const FloorPlan& plan, const Place& camera, int rays) {
    constexpr float cSightHeight = 1.5f;  // a wall that stands higher than this hides what is behind it
    constexpr float cRadians = 0.0174533f;
    std::vector<const Footprint*> walls;
    for (const Footprint& f : plan.shapes)
        if (f.kind == ShapeKind::Wall && f.top >= cSightHeight && f.bottom < cSightHeight && !Inside(f.corners, camera.at))
            walls.push_back(&f);
    std::vector<Point> cone = {camera.at};
    // The spread below divides by rays - 1, so at least two are needed.
    rays = std::max(rays, 2);
    for (int i = 0; i < rays; ++i) {
        // Spreads the rays evenly around the heading, both edges included: yaw 0, a field of 90
        // and three rays give -45, 0 and 45 degrees.
        const float yaw = (camera.yaw + camera.fieldOfView * (static_cast<float>(i) / (rays - 1) - 0.5f)) * cRadians;
        const Point direction{std::sin(yaw), std::cos(yaw)};
        float reach = camera.range;
        for (const Footprint* wall : walls)
            for (size_t e = 0; e < 4; ++e) {
                // Where the ray meets this edge, as a distance along the ray.
                const Point a = wall->corners[e], b = wall->corners[(e + 1) % 4];
                // Solves camera + t * direction = a + u * edge by cross products; the direction
                // has length 1, so t is in metres. From (0, 0) facing north, an edge from (-1, 2)
                // to (1, 2) gives a denominator of -2, t = 2 and u = 0.5.
                const Point edge{b.x - a.x, b.z - a.z}, toA{a.x - camera.at.x, a.z - camera.at.z};
                const float denominator = direction.x * edge.z - direction.z * edge.x;
                if (std::abs(denominator) < 1e-9f) continue;
                const float t = (toA.x * edge.z - toA.z * edge.x) / denominator;
                const float u = (toA.x * direction.z - toA.z * direction.x) / denominator;
                if (t > 0 && t < reach && u >= 0 && u <= 1) reach = t;
            }
        cone.push_back({camera.at.x + direction.x * reach, camera.at.z + direction.z * reach});
    }
    return cone;
}

}  // namespace cabin::map

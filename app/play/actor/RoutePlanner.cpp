/*
 * Turns the colliders and doors of the loaded scenes into a flat floor grid, then answers where a
 * body can stand, what can be seen from where, and which way to walk. Survey fills several arrays
 * that share one index, row times width plus column, and the queries read them, so it has to run
 * first. A point becomes a cell through Cell, which gives -1 off the grid. Route finds a path over
 * the cells and straightens it into a few corners. Walls and furniture stay as surveyed, while a
 * door's state is asked afresh at each query.
 */
#include "app/play/actor/RoutePlanner.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/render/Renderer.h"
#include "world/actor/ActorDeathTrigger.h"
#include "world/doors/DoorGrabbable.h"
#include "world/doors/DoorObject.h"
#include "world/doors/LockObject.h"

namespace cabin::play::actor {

using platform::Vec3;

namespace {
// What stands in a walking body's way: anything solid between the knees and the head.
constexpr float cLowest = 0.25f, cHighest = 1.8f;
// A scene that needs more cells is cut off at its high x and high z ends, not scaled down; points
// out there get -1 from Cell.
constexpr int cMostCells = 500;           // a side of the grid, at most
// Counted in cells and charged for each shut door cell entered, so a thick leaf costs several
// times this.
constexpr float cDoorCost = 4.0f;         // a shut door on the way: going round may be quicker
constexpr float cLeafHalfThickness = 0.15f;
constexpr float cNearbyReach = 2.0f;      // how far a blocked end point is moved to free ground
constexpr float cChest = 1.0f;            // two places see each other at this height: a room's furniture does not part them
constexpr float cLowestSurface = 0.3f, cHighestSurface = 1.5f;  // a seat's height to a high shelf's

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

// Asks the animator at each call, so a door opened after the survey counts as open without a new
// one. Without an animator the door counts as shut.
bool RoutePlanner::Door::Open() const {
    const platform::Animator* anim = leaf.get();
    return anim && (anim->GetTrigger("DoorOpen") || anim->GetTrigger("RDoorOpen"));
}

// One padlock that still exists and is active is enough; a door with no padlocks gives false.
bool RoutePlanner::Door::Padlocked() const {
    for (const auto& lock : padlocks)
        if (lock && lock->activeInHierarchy()) return true;
    return false;
}

// Gathers colliders and doors first, because the grid's size depends on the extent of all solid
// ones, then rebuilds every array from nothing. It can be run again, but that replaces the door
// list.
void RoutePlanner::Survey(platform::Runtime& device) {
    std::vector<platform::Collider*> solid, deadly;
    std::vector<DoorObject*> doors;
    platform::SceneManager& scenes = device.GetSceneManager();
    for (int i = 0; i < scenes.sceneCount(); ++i) {
        platform::Scene* scene = scenes.GetSceneAt(i);
        if (!scene) continue;
        for (platform::GameObject* root : scene->GetRootGameObjects()) {
            for (platform::Collider* c : root->GetComponentsInChildren<platform::Collider>()) {
                if (!c->enabled() || c->attachedRigidbody()) continue;  // things that move are not walls
                if (c->gameObject().GetComponentInParent<DoorObject>()) continue;  // a door's leaf: its door below
                // Tested before isTrigger, so a deadly collider lands here whether or not it is a
                // trigger, at any height, and is not also counted as a wall.
                if (c->GetComponent<ActorDeathTrigger>()) {
                    deadly.push_back(c);
                } else if (!c->isTrigger()) {
                    const platform::Bounds b = c->bounds();
                    // Keeps boxes that overlap the band in world height: a floor slab with its top
                    // at 0 and a ceiling starting at 2.4 drop out, a table top at 0.75 stays.
                    if (b.max().y >= cLowest && b.min().y <= cHighest) solid.push_back(c);
                }
            }
            for (DoorObject* door : root->GetComponentsInChildren<DoorObject>()) doors.push_back(door);
        }
    }
    // Leaves before anything is reset, so an earlier survey stays whole, and the inverted starting
    // bounds below are never turned into a grid size.
    if (solid.empty()) return;
    Vec3 lo(1e9f), hi(-1e9f);
    for (platform::Collider* c : solid) {
        lo = glm::min(lo, c->bounds().min());
        hi = glm::max(hi, c->bounds().max());
    }
    // A margin of 1 on each side leaves ground around the outermost walls; the + 2 in the sizes
    // below is the same margin.
    mMinX = lo.x - 1;
    mMinZ = lo.z - 1;
    mWidth = std::min(cMostCells, static_cast<int>(std::ceil((hi.x - lo.x + 2) / cCell)));
    mDepth = std::min(cMostCells, static_cast<int>(std::ceil((hi.z - lo.z + 2) / cCell)));
    const size_t n = static_cast<size_t>(mWidth) * static_cast<size_t>(mDepth);
    mBlocked.assign(n, 0);
    // -1 means nothing solid here: lower than any seat or shelf Surfaces accepts. In mDoorOf it
    // means no door.
    mTop.assign(n, -1.0f);
    mDanger.assign(n, 0);
    mDoorOf.assign(n, -1);
    mDoors.clear();
    mDangerCentres.clear();

    // Widens the box as a plain rectangle, corners included, so danger is kept at a slightly
    // greater distance than walls. Clamping to the grid makes a box wholly outside it mark
    // nothing.
    auto mark = [&](const platform::Bounds& b, float grow, std::vector<char>& grid) {
        const int x0 = std::max(0, static_cast<int>(std::floor((b.min().x - grow - mMinX) / cCell)));
        const int x1 = std::min(mWidth - 1, static_cast<int>(std::floor((b.max().x + grow - mMinX) / cCell)));
        const int z0 = std::max(0, static_cast<int>(std::floor((b.min().z - grow - mMinZ) / cCell)));
        const int z1 = std::min(mDepth - 1, static_cast<int>(std::floor((b.max().z + grow - mMinZ) / cCell)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) grid[static_cast<size_t>(z * mWidth + x)] = 1;
    };
    // A walking body's footprint is round: a box's corners need less room than its sides.
    for (platform::Collider* c : solid) {
        const platform::Bounds b = c->bounds();
        {
            // The box's own footprint, not widened by the body: this height serves sight and
            // surfaces, which end where the thing itself ends.
            const int x0 = std::max(0, static_cast<int>(std::floor((b.min().x - mMinX) / cCell)));
            const int x1 = std::min(mWidth - 1, static_cast<int>(std::floor((b.max().x - mMinX) / cCell)));
            const int z0 = std::max(0, static_cast<int>(std::floor((b.min().z - mMinZ) / cCell)));
            const int z1 = std::min(mDepth - 1, static_cast<int>(std::floor((b.max().z - mMinZ) / cCell)));
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    float& top = mTop[static_cast<size_t>(z * mWidth + x)];
                    // A cell keeps one height, the tallest. A table of 0.75 under a cupboard that
                    // ends at 1.7 reads 1.7, and sight treats the cell as filled up to there.
                    top = std::max(top, b.max().y);
                }
        }
        const int x0 = std::max(0, static_cast<int>(std::floor((b.min().x - cBodyRadius - mMinX) / cCell)));
        const int x1 = std::min(mWidth - 1, static_cast<int>(std::floor((b.max().x + cBodyRadius - mMinX) / cCell)));
        const int z0 = std::max(0, static_cast<int>(std::floor((b.min().z - cBodyRadius - mMinZ) / cCell)));
        const int z1 = std::min(mDepth - 1, static_cast<int>(std::floor((b.max().z + cBodyRadius - mMinZ) / cCell)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const Vec3 p = Centre(z * mWidth + x);
                // Gap between cell centre and box on each axis, 0 within its span. For a box from
                // x 1 to 2 and a centre at 0.7, dx is 0.3; with dz 0.4 the distance is 0.5, and
                // the cell is blocked if the body radius is at least that.
                const float dx = std::max({b.min().x - p.x, 0.0f, p.x - b.max().x});
                const float dz = std::max({b.min().z - p.z, 0.0f, p.z - b.max().z});
                if (dx * dx + dz * dz <= cBodyRadius * cBodyRadius) mBlocked[static_cast<size_t>(z * mWidth + x)] = 1;
            }
    }
    for (platform::Collider* c : deadly) {
        mark(c->bounds(), cBodyRadius, mDanger);
        mDangerCentres.push_back(c->bounds().center);
    }
    for (DoorObject* object : doors) {
        Door door;
        door.name = object->gameObject().name();
        const platform::Transform& t = object->transform();
        door.centre = Flat(t.position());
        // The door's own z axis, laid flat, is the way through it.
        door.across = Flat(t.rotation() * Vec3(0, 0, 1));
        // An axis pointing straight up or down has no flat length and could not be normalized;
        // such a door is left out.
        if (glm::length(door.across) < 1e-4f) continue;
        door.across = glm::normalize(door.across);
        // A quarter turn from across, along the leaf: across (0, 0, 1) gives (1, 0, 0).
        const Vec3 along = Vec3(door.across.z, 0, -door.across.x);
        float halfWidth = 0.5f;
        // The first renderer below the door object that is not a lock's gives the width; 0.5 stays
        // the least, also when none is found.
        for (platform::Renderer* r : object->gameObject().GetComponentsInChildren<platform::Renderer>())
            if (&r->gameObject() != &object->gameObject() && !r->GetComponent<LockObject>()) {
                halfWidth = std::max(halfWidth, r->localBounds.extents.x);
                break;
            }
        door.leaf = object->Anim();
        if (object->_DoorGrabbable) door.handle = &object->_DoorGrabbable->gameObject();
        for (const auto& lock : object->_Locks)
            if (lock) door.padlocks.emplace_back(&lock->gameObject());
        // The place this door takes when it is pushed at the end of the loop body. The cells
        // already refer to it, so nothing in between may skip the door.
        const int index = static_cast<int>(mDoors.size());
        // Half-cell steps leave no holes in the strip when the door stands at an angle to the
        // grid.
        for (float a = -halfWidth; a <= halfWidth; a += cCell * 0.5f)
            for (float d = -cLeafHalfThickness; d <= cLeafHalfThickness; d += cCell * 0.5f) {
                const int cell = Cell(door.centre + along * a + door.across * d);
                // Several samples fall into one cell, which is listed once. Where two doors
                // overlap, the later one owns the cell in mDoorOf.
                if (cell < 0 || mDoorOf[static_cast<size_t>(cell)] == index) continue;
                mDoorOf[static_cast<size_t>(cell)] = index;
                door.cells.push_back(cell);
            }
        mDoors.push_back(std::move(door));
    }
}

int RoutePlanner::Cell(const Vec3& p) const {
    // Rounded down before the cast: a point just below the minimum gives -1 and is refused, where
    // a bare cast would give 0 and let it in.
    const int x = static_cast<int>(std::floor((p.x - mMinX) / cCell));
    const int z = static_cast<int>(std::floor((p.z - mMinZ) / cCell));
    if (x < 0 || z < 0 || x >= mWidth || z >= mDepth) return -1;
    return z * mWidth + x;
}

// Undoes Cell for an index on the grid, with y at 0. With a width of 10, cell 23 is column 3, row
// 2.
Vec3 RoutePlanner::Centre(int cell) const {
    return {mMinX + (static_cast<float>(cell % mWidth) + 0.5f) * cCell, 0,
            mMinZ + (static_cast<float>(cell / mWidth) + 0.5f) * cCell};
}

// Doors are not considered, so a shut doorway can be free; Clear is the test that minds them. Off
// the grid nothing is free.
bool RoutePlanner::Free(const Vec3& p) const {
    const int cell = Cell(p);
    return cell >= 0 && !mBlocked[static_cast<size_t>(cell)] && !mDanger[static_cast<size_t>(cell)];
}

std::vector<Vec3> RoutePlanner::Surfaces(const Vec3& around, float radius, float step) const {
    std::vector<Vec3> tops;
    // A step of 0 or less would keep the loops below from ending.
    if (!Surveyed() || step <= 0) return tops;
    for (float dx = -radius; dx <= radius; dx += step)
        for (float dz = -radius; dz <= radius; dz += step) {
            if (dx * dx + dz * dz > radius * radius) continue;
            const Vec3 p = Flat(around) + Vec3(dx, 0, dz);
            const int cell = Cell(p);
            if (cell < 0) continue;
            const float top = mTop[static_cast<size_t>(cell)];
            if (top >= cLowestSurface && top <= cHighestSurface) tops.emplace_back(p.x, top, p.z);
        }
    const Vec3 centre = Flat(around);
    // Nearest first across the floor, height left out; stable, so equally distant points keep the
    // order they were sampled in.
    std::stable_sort(tops.begin(), tops.end(), [&centre](const Vec3& a, const Vec3& b) {
        return glm::length(Flat(a) - centre) < glm::length(Flat(b) - centre);
    });
    return tops;
}

// Follows the line in half-cell steps and compares its height with the tallest solid thing in each
// cell, so it also looks over low furniture.
bool RoutePlanner::Visible(const Vec3& eye, const Vec3& at) const {
    if (!Surveyed()) return false;
    const Vec3 d = at - eye;
    const float length = glm::length(d);
    // At least one step, or two equal points would divide by zero below.
    const int steps = std::max(1, static_cast<int>(length / (cCell * 0.5f)));
    for (int i = 0; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        // Without this a table would hide the key lying on it. It also means that points closer
        // than one and a half cells see each other whatever stands there.
        if (length * (1 - f) < cCell * 1.5f) break;  // what the far point rests on
        const Vec3 p = eye + d * f;
        const int cell = Cell(p);
        if (cell < 0) continue;
        // The margin lets a line graze a surface: a top at 0.75 hides a line at 0.72 but not one
        // at 0.74.
        if (mTop[static_cast<size_t>(cell)] > p.y + 0.02f) return false;
        // A door's leaf moves, so it is no wall above; shut, it hides what is behind it.
        const int door = mDoorOf[static_cast<size_t>(cell)];
        if (door >= 0 && !mDoors[static_cast<size_t>(door)].Open()) return false;
    }
    return true;
}

bool RoutePlanner::InSight(const Vec3& a, const Vec3& b) const {
    return Visible(Vec3(a.x, cChest, a.z), Vec3(b.x, cChest, b.z));
}

// Gives the point itself, laid flat, when it is off the grid or nothing free is found, so the
// result is not sure to be free.
Vec3 RoutePlanner::NearestFree(const Vec3& p) const {
    if (Free(p)) return Flat(p);
    const int cell = Cell(p);
    if (cell < 0) return Flat(p);
    const int reach = static_cast<int>(cNearbyReach / cCell);
    const int cx = cell % mWidth, cz = cell / mWidth;
    int best = -1;
    float bestDistance = 1e9f;
    for (int z = std::max(0, cz - reach); z <= std::min(mDepth - 1, cz + reach); ++z)
        for (int x = std::max(0, cx - reach); x <= std::min(mWidth - 1, cx + reach); ++x) {
            const int c = z * mWidth + x;
            const float dd = static_cast<float>((x - cx) * (x - cx) + (z - cz) * (z - cz));
            // The sight test walks a line, so it comes last. It runs from the candidate towards p,
            // which puts the stretch Visible ignores around p, where the obstacle may be.
            if (dd >= bestDistance || !Free(Centre(c)) || !InSight(Centre(c), p)) continue;
            bestDistance = dd;
            best = c;
        }
    return best < 0 ? Flat(p) : Centre(best);
}

// `closed` holds one entry per door, in the order of mDoors.
bool RoutePlanner::Clear(int cell, const std::vector<char>& closed, bool intoDanger) const {
    if (cell < 0) return false;
    const auto c = static_cast<size_t>(cell);
    if (mBlocked[c] || (mDanger[c] && !intoDanger)) return false;
    const int door = mDoorOf[c];
    return door < 0 || !closed[static_cast<size_t>(door)];
}

// Both ends are tested too, so a line that starts on a blocked cell is not straight.
bool RoutePlanner::Straight(const Vec3& a, const Vec3& b, const std::vector<char>& closed, bool intoDanger) const {
    const Vec3 d = Flat(b - a);
    const float length = glm::length(d);
    const int steps = std::max(1, static_cast<int>(length / (cCell * 0.5f)));
    for (int i = 0; i <= steps; ++i)
        if (!Clear(Cell(a + d * (static_cast<float>(i) / static_cast<float>(steps))), closed, intoDanger)) return false;
    return true;
}

// Unlike NearestFree it minds closed doors but not walls in between, and gives -1 when nothing
// within reach is clear.
int RoutePlanner::NearestClear(int cell, const std::vector<char>& closed, bool intoDanger) const {
    if (cell < 0) return -1;
    if (Clear(cell, closed, intoDanger)) return cell;
    const int reach = static_cast<int>(cNearbyReach / cCell);
    int best = -1;
    float bestDistance = 1e9f;
    const int cx = cell % mWidth, cz = cell / mWidth;
    for (int z = std::max(0, cz - reach); z <= std::min(mDepth - 1, cz + reach); ++z)
        for (int x = std::max(0, cx - reach); x <= std::min(mWidth - 1, cx + reach); ++x) {
            const float d = static_cast<float>((x - cx) * (x - cx) + (z - cz) * (z - cz));
            if (d < bestDistance && Clear(z * mWidth + x, closed, intoDanger)) {
                bestDistance = d;
                best = z * mWidth + x;
            }
        }
    return best;
}

// A* over the grid's eight directions. The result leaves out `from` and is empty when there is no
// survey or no way.
std::vector<Vec3> RoutePlanner::Route(const Vec3& from, const Vec3& to, const std::function<bool(const Door&)>& passable,
                                      bool intoDanger) const {
    if (!Surveyed()) return {};
    std::vector<char> closed(mDoors.size(), 0);
    // `passable` decides for open doors as well as shut ones; without it, just the open ones let
    // the route through.
    for (size_t i = 0; i < mDoors.size(); ++i) closed[i] = passable ? !passable(mDoors[i]) : !mDoors[i].Open();
    // Standing where the grid says no (brushing a wall) still lets the walk begin.
    const int start = NearestClear(Cell(from), closed, true);
    // A place to stand by the wanted point, on its side of any wall.
    const Vec3 target = intoDanger ? to : NearestFree(to);
    const int goal = NearestClear(Cell(target), closed, intoDanger);
    if (start < 0 || goal < 0) return {};

    const size_t n = mBlocked.size();
    std::vector<float> cost(n, 1e30f);
    std::vector<int> came(n, -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    const Vec3 goalCentre = Centre(goal);
    // The straight distance does not exceed the cost of walking it, rounding aside, so the search
    // may stop once the goal comes off the queue.
    auto guess = [&](int c) { return glm::length(Centre(c) - goalCentre); };
    cost[static_cast<size_t>(start)] = 0;
    open.push({guess(start), start});
    static const int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    while (!open.empty()) {
        const auto [f, c] = open.top();
        open.pop();
        if (c == goal) break;
        const float here = cost[static_cast<size_t>(c)];
        // A cell is queued again whenever a cheaper way to it turns up. Taking the guess off gives
        // the cost at queueing; if that is above the present cost, the entry is outdated. The
        // small margin absorbs rounding.
        if (f - guess(c) > here + 1e-4f) continue;
        const int x = c % mWidth, z = c / mWidth;
        for (int k = 0; k < 8; ++k) {
            const int nx = x + dx[k], nz = z + dz[k];
            if (nx < 0 || nz < 0 || nx >= mWidth || nz >= mDepth) continue;
            const int next = nz * mWidth + nx;
            // The end may lie in danger on purpose; the way there keeps out of it as long as it can.
            if (!Clear(next, closed, intoDanger)) continue;
            // A diagonal step needs both cells beside it clear, or the body would cut the corner
            // of a wall.
            if (k >= 4 && (!Clear(z * mWidth + nx, closed, intoDanger) || !Clear(nz * mWidth + x, closed, intoDanger))) continue;
            float step = (k < 4 ? 1.0f : 1.41421f) * cCell;
            // A straight step into a shut door's cell costs 5 cells instead of 1. Crossing three
            // such cells adds 12, so a way round that is less than 12 cells longer wins.
            if (mDoorOf[static_cast<size_t>(next)] >= 0 && !mDoors[static_cast<size_t>(mDoorOf[static_cast<size_t>(next)])].Open())
                step += cDoorCost * cCell;
            if (mDanger[static_cast<size_t>(next)]) step += 1.0f;
            if (here + step < cost[static_cast<size_t>(next)]) {
                cost[static_cast<size_t>(next)] = here + step;
                came[static_cast<size_t>(next)] = c;
                open.push({here + step + guess(next), next});
            }
        }
    }
    // No predecessor means the goal was not reached, except when the start is the goal and needs
    // none.
    if (start != goal && came[static_cast<size_t>(goal)] < 0) return {};
    std::vector<Vec3> cells;
    for (int c = goal; c >= 0; c = c == start ? -1 : came[static_cast<size_t>(c)]) cells.push_back(Centre(c));
    std::reverse(cells.begin(), cells.end());
    // The route's end is the wanted point itself when it stands clear.
    if (Cell(to) == goal) cells.back() = Flat(to);
    // Straighten: from each corner, on to the farthest point still in a clear line.
    std::vector<Vec3> route;
    Vec3 at = Flat(from);
    size_t i = 0;
    while (i < cells.size()) {
        // The search goes from the last cell back to i and accepts i untested, so each round moves
        // on by at least one cell. That also covers a start against a wall, where no line is
        // clear: the first corner is then the nearest clear cell.
        size_t far = i;
        for (size_t j = cells.size(); j-- > i;)
            if (Straight(at, cells[j], closed, intoDanger) || j == i) {
                far = j;
                break;
            }
        route.push_back(cells[far]);
        at = cells[far];
        i = far + 1;
    }
    return route;
}

// Gives the first door met going from a to b, open or shut, or null. The pointer leads into mDoors
// and is good until the next Survey clears that list.
const RoutePlanner::Door* RoutePlanner::DoorBetween(const Vec3& a, const Vec3& b) const {
    const Vec3 d = Flat(b - a);
    const float length = glm::length(d);
    const int steps = std::max(1, static_cast<int>(length / (cCell * 0.5f)));
    for (int i = 0; i <= steps; ++i) {
        const int cell = Cell(Flat(a) + d * (static_cast<float>(i) / static_cast<float>(steps)));
        if (cell >= 0 && mDoorOf[static_cast<size_t>(cell)] >= 0) return &mDoors[static_cast<size_t>(mDoorOf[static_cast<size_t>(cell)])];
    }
    return nullptr;
}

}  // namespace cabin::play::actor

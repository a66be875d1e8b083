// The inside of PhysicsWorld shared by its source files (world and stepping, contacts and
// triggers, queries): the Bullet objects, the pair filter and small helpers. Not for other code.
#pragma once

#include <algorithm>
#include <unordered_set>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletState.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

using detail::BodyState;
using detail::ColliderState;
using detail::FromBt;
using detail::ToBt;
using detail::WorldPose;
using Access = detail::PhysicsAccess;

namespace physics_world {

// Caps the default infinite distance, because a cast needs a finite end point. Nothing beyond this
// is found, even if the caller asks for more.
constexpr float kMaxQueryDistance = 10000.0f;
constexpr float kContactOffset = 0.01f;  // touching within this gap counts as a collision

// The lower id goes in the high half, so (7, 3) and (3, 7) give the same key, and sorting by key
// orders pairs by lower id, then by higher id.
inline uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

inline btTransform MakeBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// What the filter needs of one side of a pair.
struct Side {
    const ColliderState* collider = nullptr;  // own object
    const BodyState* body = nullptr;
    Rigidbody* rigidbody = nullptr;
    Collider* owner = nullptr;
    bool trigger = false;
    bool hasBody = false;
    bool dynamic = false;
    int layer = 0;
};

// The user index says what the user pointer is, so it must be checked before the cast. An object
// with neither known index yields a Side without owner or rigidbody, which Accept and WantsObject
// reject.
inline Side SideOf(const btCollisionObject* o) {
    Side s;
    if (o->getUserIndex() == detail::kColliderObject) {
        auto* c = static_cast<Collider*>(o->getUserPointer());
        s.owner = c;
        s.trigger = c->isTrigger();
        // A collider with its own Bullet object counts as having a body when that object is not
        // static. It never counts as dynamic; only a body object can.
        s.hasBody = !o->isStaticObject();
        s.layer = c->gameObject().layer();
    } else if (o->getUserIndex() == detail::kBodyObject) {
        auto* b = static_cast<Rigidbody*>(o->getUserPointer());
        s.rigidbody = b;
        s.hasBody = true;
        s.dynamic = !b->isKinematic();
        // A body is filtered by the layer of its own game object, not by the layers of its child
        // colliders.
        s.layer = b->gameObject().layer();
    }
    return s;
}


// Maps a Bullet hit back to a collider. The result is null for unknown objects and for bodies
// without children, so callers must check it.
inline Collider* ColliderOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == detail::kColliderObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != detail::kBodyObject) return nullptr;
    auto* b = static_cast<Rigidbody*>(o->getUserPointer());
    auto& children = Access::Of(*b).children;
    if (children.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(children.size())) return children[childIndex];
    // Reached when Bullet gave no usable child index, for example -1. The hit is then credited to
    // the first child.
    return children.front();
}

}  // namespace physics_world
using namespace physics_world;

// Member order matters: the dispatcher takes the address of config, and dynamics takes the
// addresses of the four members before it. Destruction runs in reverse, so dynamics goes before
// the parts it uses.
struct PhysicsWorld::Impl {
    // Asked by the pair cache when two bounding boxes start to overlap. A refused pair is not
    // stored.
    struct Filter : btOverlapFilterCallback {
        PhysicsWorld* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return world->m->Accept(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                    static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    };
    // Asks the same question again for pairs already in the cache, so a change of layers or
    // ignored pairs can take effect while the boxes still overlap.
    struct Dispatcher : btCollisionDispatcher {
        PhysicsWorld* world = nullptr;
        using btCollisionDispatcher::btCollisionDispatcher;
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
            return world->m->Accept(a, b);
        }
    };

    PhysicsWorld* world;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
    // Keys come from PairKey, so the order in which two colliders are named makes no difference.
    std::unordered_set<uint64_t> ignored;  // collider id pairs

    // Scratch for queries.
    btSphereShape querySphere{1.0f};
    btCollisionObject queryObject;

    // The callbacks reach Accept through world->m, so no pair may be tested until the PhysicsWorld
    // holds this Impl.
    explicit Impl(PhysicsWorld* w) : world(w) {
        filter.world = w;
        dispatcher.world = w;
        dynamics.getPairCache()->setOverlapFilterCallback(&filter);
        // Bullet then refreshes bounding boxes of active objects only, so a static object that is
        // moved needs its box updated explicitly.
        dynamics.setForceUpdateAllAabbs(false);
        queryObject.setCollisionShape(&querySphere);
    }

    Rigidbody* AttachedOf(const Side& s) const { return s.rigidbody ? s.rigidbody : nullptr; }

    bool Ignored(const Side& a, const Side& b) const {
        // A quick way out for the usual case, as this runs for each candidate pair.
        if (ignored.empty()) return false;
        auto idsOf = [](const Side& s, uint32_t* out) {
            int n = 0;
            if (s.owner) {
                out[n++] = Access::Of(*s.owner).id;
            } else if (s.rigidbody) {
                for (Collider* c : Access::Of(*s.rigidbody).children)
                    if (n < 8) out[n++] = Access::Of(*c).id;
            }
            return n;
        };
        uint32_t ia[8], ib[8];
        const int na = idsOf(a, ia), nb = idsOf(b, ib);
        // Without this, a body with no colliders would skip the loops below and count as ignored.
        if (na == 0 || nb == 0) return false;
        // A body pair is ignored when every pair of its colliders is.
        for (int i = 0; i < na; ++i)
            for (int j = 0; j < nb; ++j)
                if (!ignored.count(PairKey(ia[i], ib[j]))) return false;
        // A body with colliders 4 and 5 is ignored against collider 9 only if both (4, 9) and (5,
        // 9) are in the set.
        return true;
    }

    // The single rule for which objects may meet, shared by the broadphase filter and the
    // dispatcher. The tests run from cheap to costly, with the ignore set last.
    bool Accept(const btCollisionObject* o0, const btCollisionObject* o1) const {
        const Side a = SideOf(o0), b = SideOf(o1);
        if (!a.owner && !a.rigidbody) return false;  // query objects never pair
        if (!b.owner && !b.rigidbody) return false;
        const bool trigger = a.trigger || b.trigger;
        if (trigger) {
            if (!a.hasBody && !b.hasBody) return false;
        } else if (!a.dynamic && !b.dynamic) {
            // Two kinematic bodies, or a kinematic body and a static collider, therefore give no
            // collision pair.
            return false;
        }
        // For layers 3 and 5 this reads bit 5 of row 3. The masks keep the row index and the shift
        // within 0..31.
        if (!((world->mLayerMatrix[a.layer & 31] >> (b.layer & 31)) & 1u)) return false;
        // Parts of one body never meet.
        Rigidbody* ra = a.rigidbody ? a.rigidbody : (a.owner ? Access::Of(*a.owner).body : nullptr);
        Rigidbody* rb = b.rigidbody ? b.rigidbody : (b.owner ? Access::Of(*b.owner).body : nullptr);
        // A collider with its own object may have no body recorded in its state. Asking for the
        // attached body keeps a trigger from meeting the body it belongs to.
        if (a.owner && !ra && a.hasBody) ra = a.owner->attachedRigidbody();
        if (b.owner && !rb && b.hasBody) rb = b.owner->attachedRigidbody();
        if (ra && ra == rb) return false;
        return !Ignored(a, b);
    }
};

}  // namespace platform

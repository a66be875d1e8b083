// PhysicsWorld: ray, sphere and overlap queries.
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/PhysicsWorldImpl.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// 5. Queries

namespace {

// The filter shared by ray, sweep and overlap callbacks. It ignores the collision matrix: a query
// has only a layer mask.
bool WantsObject(const btCollisionObject* o, int layerMask, bool hitTriggers) {
    const Side s = SideOf(o);
    if (!s.owner && !s.rigidbody) return false;
    // The cast turns kAllLayers (-1) into 32 set bits, so each layer passes, and makes the shift
    // unsigned.
    if (!((static_cast<uint32_t>(layerMask) >> (s.layer & 31)) & 1u)) return false;
    return hitTriggers || !s.trigger;
}

// Works in two modes: with all unset it keeps the nearest hit in closest, and with all set it
// appends each hit to the caller's vector, which must then be provided.
struct RayCallback : btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    int layerMask;
    bool hitTriggers;
    bool all;
    struct Hit {
        // Position along the ray, from 0 at its start to 1 at its end. Multiplied by the ray's
        // length it gives the distance.
        float fraction;
        btVector3 normal;
        const btCollisionObject* object;
        int child;
    };
    // Meaningful only once hasHit() is true.
    Hit closest{};
    std::vector<Hit>* hits = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return WantsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Hit h;
        h.fraction = r.m_hitFraction;
        h.object = r.m_collisionObject;
        h.normal = normalInWorldSpace ? r.m_hitNormalLocal
                                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // For a compound, Bullet passes the index of the child in m_triangleIndex. Without shape
        // info, -1 lets ColliderOf choose.
        h.child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // hasHit() tests this field, so it must be set in both modes.
        m_collisionObject = r.m_collisionObject;
        if (all) {
            hits->push_back(h);
            // Leaving the closest fraction as it was keeps farther objects from being cut off.
            // Narrowing it here would lose hits that lie behind one already found.
            return m_closestHitFraction;
        }
        // Narrowing the range makes later, farther candidates fail early, so the last hit accepted
        // is the nearest.
        m_closestHitFraction = r.m_hitFraction;
        closest = h;
        return r.m_hitFraction;
    }
};

// The ray's walk of the broadphase, as Bullet's own, with boxes and spheres met exactly: its
// general convex cast (a few GJK iterations per shape) was a third of a step with ten long
// rays. Bodies (compounds) and other shapes still go through Bullet's test. As there, a ray
// that starts inside a shape does not hit it.
struct ExactRay : btBroadphaseRayCallback {
    btTransform fromT, toT;
    btVector3 from, to;
    // Held by reference, so the callback must outlive the walk.
    btCollisionWorld::RayResultCallback& result;

    // Fills in the fields that the broadphase uses to test the ray against its boxes. The end
    // points must differ, or the direction could not be normalized.
    ExactRay(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& r)
        : fromT(btQuaternion::getIdentity(), a), toT(btQuaternion::getIdentity(), b), from(a), to(b), result(r) {
        btVector3 dir = (b - a).normalized();
        // A zero component gets a huge inverse in place of a division by zero.
        m_rayDirectionInverse[0] = dir[0] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[0];
        m_rayDirectionInverse[1] = dir[1] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[1];
        m_rayDirectionInverse[2] = dir[2] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[2];
        m_signs[0] = m_rayDirectionInverse[0] < 0.0f;
        m_signs[1] = m_rayDirectionInverse[1] < 0.0f;
        m_signs[2] = m_rayDirectionInverse[2] < 0.0f;
        // The length of the ray in world units, because the direction above is a unit vector.
        m_lambda_max = dir.dot(b - a);
    }

    void Report(const btCollisionObject* o, float fraction, const btVector3& normal) {
        // Box and Sphere find their hits without Bullet's own range check, so it is done here.
        // With the initial fraction of 1, a hit exactly at the end of the ray is dropped.
        if (fraction >= result.m_closestHitFraction) return;
        btCollisionWorld::LocalRayResult hit(o, nullptr, normal, fraction);
        result.addSingleResult(hit, true);
    }

    // Slabs in the box's own frame.
    void Box(const btCollisionObject* o, const btBoxShape& box) {
        const btTransform& t = o->getWorldTransform();
        // The direction keeps its full length, so the slab values below are already fractions of
        // the whole ray.
        const btVector3 a = t.invXform(from), d = t.getBasis().transpose() * (to - from);
        const btVector3 half = box.getHalfExtentsWithMargin();
        // The interval starts wider than 0..1 so that a ray starting inside the box ends up with a
        // negative enter, or with no axis, and is rejected below.
        float enter = -1.0f, exit = 2.0f;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            // The ray runs parallel to this pair of faces: it either misses the box or is not
            // limited by this axis.
            if (std::abs(d[i]) < 1e-12f) {
                if (a[i] < -half[i] || a[i] > half[i]) return;
                continue;
            }
            // For a half size of 1 and a ray from x = -5 to x = 5, a is -5 and d is 10, which
            // gives t0 = 0.4 and t1 = 0.6. The hit is at x = -1.
            float t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
            if (t0 > t1) std::swap(t0, t1);
            // The face hit belongs to the slab entered last, so its axis is remembered for the
            // normal.
            if (t0 > enter) {
                enter = t0;
                axis = i;
            }
            exit = std::min(exit, t1);
            // The ray leaves one slab before it enters another, so it passes beside the box.
            if (enter > exit) return;
        }
        if (axis < 0 || enter < 0.0f || enter > 1.0f) return;
        btVector3 n(0, 0, 0);
        // The normal points against the ray: a ray moving along +x hits the -x face.
        n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
        Report(o, enter, t.getBasis() * n);
    }

    void Sphere(const btCollisionObject* o, const btSphereShape& sphere) {
        const btVector3 c = o->getWorldTransform().getOrigin();
        const btVector3 d = to - from, m = from - c;
        const float r = sphere.getRadius();
        // Coefficients of aa*t^2 + 2*b*t + cc = 0, whose roots are the fractions where the ray
        // crosses the surface. The factor 2 is taken out, so the formulas below have no 4 or 2.
        const float aa = d.dot(d), b = m.dot(d), cc = m.dot(m) - r * r;
        if (cc <= 0.0f || aa <= 0.0f) return;  // starts inside
        const float disc = b * b - aa * cc;
        // A positive b means the ray moves away from the centre, and a negative disc means its
        // line misses the sphere.
        if (b > 0.0f || disc < 0.0f) return;
        // The smaller root is the entry point. With radius 1 and a ray from x = -5 to x = 5, aa =
        // 100, b = -50, cc = 24 and disc = 100, so the fraction is (50 - 10) / 100 = 0.4.
        const float fraction = (-b - std::sqrt(disc)) / aa;
        if (fraction < 0.0f || fraction > 1.0f) return;
        Report(o, fraction, (m + d * fraction).normalized());
    }

    // Called for each object whose bounding box the ray may cross. The filter runs before any
    // shape is tested.
    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == 0.0f) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(const_cast<btCollisionObject*>(o)->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        switch (shape->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE: Box(o, *static_cast<const btBoxShape*>(shape)); break;
            case SPHERE_SHAPE_PROXYTYPE: Sphere(o, *static_cast<const btSphereShape*>(shape)); break;
            // Bullet's test reports to the same result object, so hits from both routes compete on
            // the same fraction.
            default: btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(o), shape, o->getWorldTransform(), result);
        }
        return true;
    }
};

// Walks the broadphase directly instead of calling the world's rayTest, so that ExactRay chooses
// the test for each shape.
void RayTest(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result) {
    ExactRay ray(from, to, result);
    broadphase.rayTest(from, to, ray);
}

// Turns a fraction into a world point and a distance. The collider can be null, and both ray
// queries drop such a hit.
RaycastHit MakeHit(const btVector3& from, const btVector3& to, float length, float fraction, const btVector3& normal,
                   const btCollisionObject* o, int child) {
    RaycastHit hit;
    hit.point = FromBt(from.lerp(to, fraction));
    hit.normal = glm::normalize(FromBt(normal));
    hit.distance = fraction * length;
    hit.collider = ColliderOf(o, child);
    // Bullet's ray normals on convex shapes are estimates; boxes and spheres know theirs.
    if (Vec3 exact; hit.collider && hit.collider->SurfaceNormal(hit.point, exact)) hit.normal = exact;
    return hit;
}

}  // namespace

// Run by each query before it touches Bullet. At most the first query of a frame pays for the
// copy, unless something is dirty or autoSyncTransforms is on.
void PhysicsWorld::SyncForQuery() {
    const int64_t frame = mRuntime.time().frameCount;
    if (!autoSyncTransforms && !mDirty && frame == mQuerySyncFrame) return;
    SyncTransforms();
    mQuerySyncFrame = frame;
}

bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction q) const {
    // An explicit choice by the caller overrides the world setting. Any value other than UseGlobal
    // and Collide leaves triggers out.
    return q == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers : q == QueryTriggerInteraction::Collide;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction q) {
    const float len = glm::length(direction);
    // Written as !(maxDistance > 0) so that NaN is refused along with zero and negative distances.
    if (len < 1e-8f || !(maxDistance > 0) || !Math::IsFinite(origin)) return false;
    SyncForQuery();
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    RayCallback cb;
    cb.from = ToBt(origin);
    // Dividing by the length makes maxDistance count in world units: direction (0, 0, 2) with
    // distance 5 ends 5 units away, not 10.
    cb.to = ToBt(origin + direction / len * dist);
    cb.layerMask = layerMask;
    cb.hitTriggers = HitsTriggers(q);
    cb.all = false;
    RayTest(m->broadphase, cb.from, cb.to, cb);
    if (!cb.hasHit()) return false;
    RaycastHit h = MakeHit(cb.from, cb.to, dist, cb.closest.fraction, cb.closest.normal, cb.closest.object, cb.closest.child);
    if (!h.collider) return false;
    // Callers that only need a yes or no may pass null. On a miss their hit is left untouched.
    if (hit) *hit = h;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction q) {
    std::vector<RaycastHit> out;
    const float len = glm::length(direction);
    if (len < 1e-8f || !(maxDistance > 0) || !Math::IsFinite(origin)) return out;
    SyncForQuery();
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    std::vector<RayCallback::Hit> hits;
    RayCallback cb;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + direction / len * dist);
    cb.layerMask = layerMask;
    cb.hitTriggers = HitsTriggers(q);
    cb.all = true;
    cb.hits = &hits;
    RayTest(m->broadphase, cb.from, cb.to, cb);
    // The broadphase visits objects in its own order, not by distance, so the promised order is
    // made here.
    std::sort(hits.begin(), hits.end(), [](auto& x, auto& y) { return x.fraction < y.fraction; });
    for (auto& h : hits) {
        RaycastHit r = MakeHit(cb.from, cb.to, dist, h.fraction, h.normal, h.object, h.child);
        if (r.collider) out.push_back(r);
    }
    return out;
}

namespace {

// Keeps the nearest hit of a moving shape. Returning the hit's fraction also shortens the rest of
// the sweep.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    int layerMask;
    bool hitTriggers;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
    const btCollisionObject* object = nullptr;
    int child = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return WantsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        m_closestHitFraction = r.m_hitFraction;
        object = r.m_hitCollisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
};

// Serves both overlap queries: CheckSphere only reads any, while OverlapSphere also collects
// colliders through out.
struct ContactCallback : btCollisionWorld::ContactResultCallback {
    int layerMask;
    bool hitTriggers;
    bool stopAtFirst = false;
    const btCollisionObject* query = nullptr;
    std::vector<Collider*>* out = nullptr;
    bool any = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Once one collider is found, the remaining objects are refused before their shapes are
        // tested.
        if (stopAtFirst && any) return false;
        return WantsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, hitTriggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet can report points where the shapes are close but still apart. Exact touch, at
        // distance 0, counts as overlap.
        if (cp.getDistance() > 0) return 0;
        // The query object can arrive on either side, so the other side is chosen by comparing
        // pointers.
        const bool queryIsFirst = w0->getCollisionObject() == query;
        const btCollisionObject* o = queryIsFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const int child = queryIsFirst ? w1->m_index : w0->m_index;
        (void)index0;
        (void)index1;
        Collider* c = ColliderOf(o, child);
        if (!c) return 0;
        any = true;
        // One collider can report several contact points, so it is added only if not yet listed.
        // The search is linear in the number found.
        if (out && std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
        return 0;
    }
};

}  // namespace

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction q) {
    const float len = glm::length(direction);
    if (len < 1e-8f || !(maxDistance > 0) || !(radius > 0) || !Math::IsFinite(origin)) return false;
    SyncForQuery();
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    // The swept sphere is local to the call, so the shared query sphere keeps its radius.
    btSphereShape sphere(radius);
    SweepCallback cb;
    cb.layerMask = layerMask;
    cb.hitTriggers = HitsTriggers(q);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + direction / len * dist));
    m->dynamics.convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit() || !cb.object) return false;
    RaycastHit h;
    h.collider = ColliderOf(cb.object, cb.child);
    if (!h.collider) return false;
    h.point = FromBt(cb.point);
    h.normal = glm::normalize(FromBt(cb.normal));
    // This is how far the centre travels before contact, not the distance to hit.point. A sphere
    // of radius 1 cast straight at a wall 5 units away reports about 4.
    h.distance = cb.m_closestHitFraction * dist;
    if (hit) *hit = h;
    return true;
}

bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, int layerMask, QueryTriggerInteraction q) {
    if (!(radius > 0) || !Math::IsFinite(center)) return false;
    SyncForQuery();
    // The query sphere is shared with OverlapSphere, so radius and position must both be set
    // before each test.
    m->querySphere.setUnscaledRadius(radius);
    m->queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    ContactCallback cb;
    cb.layerMask = layerMask;
    cb.hitTriggers = HitsTriggers(q);
    cb.stopAtFirst = true;
    cb.query = &m->queryObject;
    m->dynamics.contactTest(&m->queryObject, cb);
    return cb.any;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    if (!(radius > 0) || !Math::IsFinite(center)) return out;
    SyncForQuery();
    m->querySphere.setUnscaledRadius(radius);
    m->queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    ContactCallback cb;
    cb.layerMask = layerMask;
    cb.hitTriggers = HitsTriggers(q);
    cb.out = &out;
    // stopAtFirst stays false, so the test goes on through all candidates. The list comes in
    // Bullet's order, not by distance.
    cb.query = &m->queryObject;
    m->dynamics.contactTest(&m->queryObject, cb);
    return out;
}

}  // namespace platform

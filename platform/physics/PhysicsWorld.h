// PhysicsWorld: one Bullet world per runtime (rt.Service<PhysicsWorld>()), so an Actor and a
// Director in one process never touch each other's bodies.
//
// The scene holds the truth for static colliders and kinematic bodies (the world copies their
// transforms before each step); the world holds the truth for dynamic bodies (it writes their
// pose back after each step). Each fixed step: bring Bullet in step with the scene, simulate
// one step of the fixed length, write dynamic poses back, then compare this step's touching
// pairs with the last step's and deliver OnTriggerEnter/Exit and OnCollisionEnter/Stay/Exit to
// every enabled component of both objects.
//
// Pair rules: a trigger pair needs a rigid body (kinematic or dynamic) on at least one side; a
// collision pair needs a dynamic body on at least one side. Layers 0..31 with a collision
// matrix; pairs of colliders can be told to ignore each other. Queries (ray and sphere casts,
// overlaps) see the scene as it is at the call.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;

class PhysicsWorld : public RuntimeService {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int kAllLayers = -1;

    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;

    void FixedStep(float dt) override;

    // --- Queries. A hit's collider is valid for the length of the call.
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance = kInfinity,
                 int layerMask = kAllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                       int layerMask = kAllLayers,
                                       QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                    float maxDistance = kInfinity, int layerMask = kAllLayers,
                    QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    bool CheckSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // --- Filtering.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // --- Settings.
    Vec3 gravity() const { return mGravity; }
    void SetGravity(const Vec3& g);
    bool queriesHitTriggers = true;
    // Queries copy scene poses into Bullet once per frame (and whenever colliders were added,
    // removed or changed). A collider moved by code later in the same frame is seen where it
    // was, unless autoSyncTransforms is on or SyncTransforms() is called.
    bool autoSyncTransforms = false;

    // --- Bookkeeping, called by the components.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void MarkDirty(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void MarkDirty(Rigidbody& body);
    // Copies scene poses into Bullet and rebuilds changed shapes (done before steps and queries).
    void SyncTransforms();

    size_t colliderCount() const { return mColliders.size(); }
    int stepCount() const { return mSteps; }

    struct Impl;

private:
    enum class EventKind : uint8_t { Enter, Stay, Exit };
    struct RawContact {
        uint64_t key;
        Collider* a;  // lower id
        Collider* b;
        bool trigger;
        ContactPoint contact;  // normal facing a
    };
    struct Pair {
        uint64_t key;
        Collider* a;
        Collider* b;
        bool trigger;
        size_t first, last;  // contacts in mRaw (this step only)
    };
    struct Event {
        EventKind kind;
        bool trigger;
        Collider* a;
        Collider* b;
        size_t first, last;
    };

    void Rebuild(Collider& c);
    void Rebuild(Rigidbody& b);
    void SyncPose(Collider& c);
    void SyncPose(Rigidbody& b);
    void ReleaseObject(Collider& c);
    void ReleaseBody(Rigidbody& b);
    void CollectPairs();
    void DeliverEvents();
    void LeavePairs(Collider& c);
    void Deliver(EventKind kind, bool trigger, Collider& self, Collider& other, const RawContact* contacts,
                 size_t count, bool flipNormals, Collision& collision);
    bool HitsTriggers(QueryTriggerInteraction q) const;
    void SyncForQuery();

    Runtime& mRuntime;
    std::unique_ptr<Impl> m;
    std::vector<Collider*> mColliders;
    std::vector<Rigidbody*> mBodies;
    Vec3 mGravity{0, -9.81f, 0};
    uint32_t mLayerMatrix[32];  // bit j of row i: layers i and j collide
    uint32_t mNextId = 1;
    int mSteps = 0;
    // Per-step lists, kept to reuse their storage.
    std::vector<RawContact> mRaw;
    std::vector<Pair> mPairs;     // touching as of the last step
    std::vector<Pair> mNewPairs;
    std::vector<Event> mEvents;
    std::vector<Ref<Collider>> mEventRefs;
    Collision mScratch;
    std::vector<Transform*> mMoved;
    bool mDirty = false;
    int64_t mQuerySyncFrame = -1;
};

}  // namespace platform

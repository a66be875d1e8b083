// PhysicsWorld
//   1. Bullet set-up and the pair filter
//   2. Registration and rebuilding of Bullet objects
//   3. The fixed step: sync, simulate, write back
//   4. Touching pairs and their messages
//   5. Queries
//   6. Filtering settings
#include "platform/physics/PhysicsWorld.h"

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

namespace {

constexpr float kMaxQueryDistance = 10000.0f;
constexpr float kContactOffset = 0.01f;  // touching within this gap counts as a collision

uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

btTransform MakeBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

}  // namespace

WorldPose detail::PoseOf(const Transform& t) {
    // Collect the chain root first, then compose downwards.
    const Transform* chain[64];
    int n = 0;
    for (const Transform* at = &t; at && n < 64; at = at->parent()) chain[n++] = at;
    WorldPose pose;
    for (int i = n - 1; i >= 0; --i) {
        const Transform* at = chain[i];
        if (i == n - 1) {
            pose.position = at->localPosition();
            pose.rotation = at->localRotation();
            pose.scale = at->localScale();
        } else {
            pose.position = pose.position + pose.rotation * (pose.scale * at->localPosition());
            pose.rotation = pose.rotation * at->localRotation();
            pose.scale = pose.scale * at->localScale();
        }
    }
    return pose;
}

// ---------------------------------------------------------------------------------------------
// 1. Bullet set-up and the pair filter

namespace {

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

Side SideOf(const btCollisionObject* o) {
    Side s;
    if (o->getUserIndex() == detail::kColliderObject) {
        auto* c = static_cast<Collider*>(o->getUserPointer());
        s.owner = c;
        s.trigger = c->isTrigger();
        s.hasBody = !o->isStaticObject();
        s.layer = c->gameObject().layer();
    } else if (o->getUserIndex() == detail::kBodyObject) {
        auto* b = static_cast<Rigidbody*>(o->getUserPointer());
        s.rigidbody = b;
        s.hasBody = true;
        s.dynamic = !b->isKinematic();
        s.layer = b->gameObject().layer();
    }
    return s;
}

}  // namespace

struct PhysicsWorld::Impl {
    struct Filter : btOverlapFilterCallback {
        PhysicsWorld* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return world->m->Accept(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                    static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    };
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
    std::unordered_set<uint64_t> ignored;  // collider id pairs

    // Scratch for queries.
    btSphereShape querySphere{1.0f};
    btCollisionObject queryObject;

    explicit Impl(PhysicsWorld* w) : world(w) {
        filter.world = w;
        dispatcher.world = w;
        dynamics.getPairCache()->setOverlapFilterCallback(&filter);
        dynamics.setForceUpdateAllAabbs(false);
        queryObject.setCollisionShape(&querySphere);
    }

    Rigidbody* AttachedOf(const Side& s) const { return s.rigidbody ? s.rigidbody : nullptr; }

    bool Ignored(const Side& a, const Side& b) const {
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
        if (na == 0 || nb == 0) return false;
        // A body pair is ignored when every pair of its colliders is.
        for (int i = 0; i < na; ++i)
            for (int j = 0; j < nb; ++j)
                if (!ignored.count(PairKey(ia[i], ib[j]))) return false;
        return true;
    }

    bool Accept(const btCollisionObject* o0, const btCollisionObject* o1) const {
        const Side a = SideOf(o0), b = SideOf(o1);
        if (!a.owner && !a.rigidbody) return false;  // query objects never pair
        if (!b.owner && !b.rigidbody) return false;
        const bool trigger = a.trigger || b.trigger;
        if (trigger) {
            if (!a.hasBody && !b.hasBody) return false;
        } else if (!a.dynamic && !b.dynamic) {
            return false;
        }
        if (!((world->mLayerMatrix[a.layer & 31] >> (b.layer & 31)) & 1u)) return false;
        // Parts of one body never meet.
        Rigidbody* ra = a.rigidbody ? a.rigidbody : (a.owner ? Access::Of(*a.owner).body : nullptr);
        Rigidbody* rb = b.rigidbody ? b.rigidbody : (b.owner ? Access::Of(*b.owner).body : nullptr);
        if (a.owner && !ra && a.hasBody) ra = a.owner->attachedRigidbody();
        if (b.owner && !rb && b.hasBody) rb = b.owner->attachedRigidbody();
        if (ra && ra == rb) return false;
        return !Ignored(a, b);
    }
};

PhysicsWorld::PhysicsWorld(Runtime& runtime) : mRuntime(runtime) {
    for (auto& row : mLayerMatrix) row = 0xffffffffu;
    m = std::make_unique<Impl>(this);
    m->dynamics.setGravity(ToBt(mGravity));
}

PhysicsWorld::~PhysicsWorld() {
    for (Collider* c : mColliders) {
        ReleaseObject(*c);
        c->mWorld = nullptr;
    }
    for (Rigidbody* b : mBodies) {
        ReleaseBody(*b);
        b->mWorld = nullptr;
    }
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    mGravity = g;
    m->dynamics.setGravity(ToBt(g));
    for (Rigidbody* b : mBodies)
        if (b->mState->body && b->mUseGravity) b->mState->body->setGravity(ToBt(g));
}

// ---------------------------------------------------------------------------------------------
// 2. Registration and rebuilding

void PhysicsWorld::Add(Collider& c) {
    if (c.mWorld == this) return;
    c.mWorld = this;
    c.mState->id = mNextId++;
    c.mState->dirty = true;
    mColliders.push_back(&c);
    mDirty = true;
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.mWorld != this) return;
    ReleaseObject(c);
    std::erase(mColliders, &c);
    c.mWorld = nullptr;
    LeavePairs(c);
}

void PhysicsWorld::MarkDirty(Collider& c) {
    c.mState->dirty = true;
    mDirty = true;
}

void PhysicsWorld::Add(Rigidbody& b) {
    if (b.mWorld == this) return;
    b.mWorld = this;
    mBodies.push_back(&b);
    MarkDirty(b);
}

void PhysicsWorld::Remove(Rigidbody& b) {
    if (b.mWorld != this) return;
    ReleaseBody(b);
    std::erase(mBodies, &b);
    b.mWorld = nullptr;
    // Its colliders become static (or follow another body further up).
    for (Collider* c : mColliders)
        if (c->transform().IsChildOf(b.transform()) || &c->gameObject() == &b.gameObject()) MarkDirty(*c);
}

void PhysicsWorld::MarkDirty(Rigidbody& b) {
    BodyState& s = *b.mState;
    if (!s.dirty && s.body && !b.mIsKinematic) {
        // Velocities read while dirty come from the component: keep them current.
        b.mVelocity = FromBt(s.body->getLinearVelocity());
        b.mAngularVelocity = FromBt(s.body->getAngularVelocity());
    }
    s.dirty = true;
    mDirty = true;
    for (Collider* c : mColliders)
        if (&c->gameObject() == &b.gameObject() || c->transform().IsChildOf(b.transform())) c->mState->dirty = true;
}

void PhysicsWorld::ReleaseObject(Collider& c) {
    ColliderState& s = *c.mState;
    if (s.object) {
        m->dynamics.removeCollisionObject(s.object.get());
        s.object.reset();
    }
    if (s.body) {
        // The compound still points at this shape: take the body out until it is rebuilt.
        Rigidbody* body = s.body;
        ReleaseBody(*body);
        MarkDirty(*body);
    }
    s.shape.reset();
}

void PhysicsWorld::ReleaseBody(Rigidbody& b) {
    BodyState& s = *b.mState;
    if (s.body) {
        if (!s.dirty && !b.mIsKinematic) {
            b.mVelocity = FromBt(s.body->getLinearVelocity());
            b.mAngularVelocity = FromBt(s.body->getAngularVelocity());
        }
        m->dynamics.removeRigidBody(s.body.get());
        s.body.reset();
    }
    for (Collider* c : s.children) {
        c->mState->body = nullptr;
        c->mState->childIndex = -1;
        c->mState->shape.reset();
        c->mState->dirty = true;
    }
    s.children.clear();
    s.compound.reset();
    s.motion.reset();
}

void PhysicsWorld::Rebuild(Collider& c) {
    ColliderState& s = *c.mState;
    s.dirty = false;
    if (s.object) {
        m->dynamics.removeCollisionObject(s.object.get());
        s.object.reset();
    }
    if (s.body) return;  // part of a body: the body rebuild made its shape
    Rigidbody* own = c.GetComponent<Rigidbody>();
    if (own && own->mWorld == this && !c.isTrigger()) {
        MarkDirty(*own);  // joins the body's compound
        return;
    }
    s.pose = detail::PoseOf(c.transform());
    s.layer = c.gameObject().layer();
    s.trigger = c.isTrigger();
    Rigidbody* attached = c.gameObject().GetComponentInParent<Rigidbody>();
    s.hasBody = attached && attached->mWorld == this;
    s.attached.Reset(attached);
    s.shape = c.MakeShape(glm::abs(s.pose.scale));
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(s.shape.get());
    object->setUserPointer(&c);
    object->setUserIndex(detail::kColliderObject);
    int flags = s.hasBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setWorldTransform(MakeBt(s.pose.position + s.pose.rotation * (c.center() * s.pose.scale), s.pose.rotation));
    m->dynamics.addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Static objects need no per-step bounds update; moved ones are updated by SyncTransforms.
    object->forceActivationState(s.hasBody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    s.object = std::move(object);
}

void PhysicsWorld::Rebuild(Rigidbody& b) {
    ReleaseBody(b);
    BodyState& s = *b.mState;
    s.dirty = false;
    s.layer = b.gameObject().layer();
    s.written = detail::PoseOf(b.transform());
    s.compound = std::make_unique<btCompoundShape>(true, 2);
    const Vec3 scale = glm::abs(s.written.scale);
    for (Collider* c : mColliders) {
        if (&c->gameObject() != &b.gameObject() || c->isTrigger()) continue;
        ColliderState& cs = *c->mState;
        if (cs.object) {
            m->dynamics.removeCollisionObject(cs.object.get());
            cs.object.reset();
        }
        cs.shape = c->MakeShape(scale);
        cs.body = &b;
        cs.childIndex = static_cast<int>(s.children.size());
        cs.layer = s.layer;
        cs.trigger = false;
        cs.hasBody = true;
        cs.attached.Reset(&b);
        cs.dirty = false;
        cs.pose = s.written;
        s.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(c->center() * s.written.scale)),
                                  cs.shape.get());
        s.children.push_back(c);
    }
    const bool kinematic = b.mIsKinematic;
    const float mass = kinematic ? 0.0f : std::max(b.mMass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (s.children.empty()) {
            inertia = btVector3(mass, mass, mass) * 0.1f;
        } else {
            s.compound->calculateLocalInertia(mass, inertia);
        }
    }
    const btTransform start = MakeBt(s.written.position, s.written.rotation);
    s.motion = std::make_unique<btDefaultMotionState>(start);
    btRigidBody::btRigidBodyConstructionInfo info(mass, kinematic ? s.motion.get() : nullptr, s.compound.get(), inertia);
    info.m_startWorldTransform = start;
    info.m_linearDamping = std::clamp(b.mDrag * 0.02f, 0.0f, 1.0f);
    info.m_angularDamping = std::clamp(b.mAngularDrag * 0.02f, 0.0f, 1.0f);
    info.m_friction = 0.6f;
    info.m_restitution = 0.0f;
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setUserPointer(&b);
    s.body->setUserIndex(detail::kBodyObject);
    s.body->setActivationState(DISABLE_DEACTIVATION);
    if (kinematic) s.body->setCollisionFlags(s.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (!b.mUseGravity) s.body->setFlags(s.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    m->dynamics.addRigidBody(s.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    s.body->setGravity(b.mUseGravity ? ToBt(mGravity) : btVector3(0, 0, 0));
    const uint32_t k = b.mConstraints;
    s.body->setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
    s.body->setAngularFactor(btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));
    if (!kinematic) {
        s.body->setLinearVelocity(ToBt(b.mVelocity));
        s.body->setAngularVelocity(ToBt(b.mAngularVelocity));
    }
}

// ---------------------------------------------------------------------------------------------
// 3. The fixed step

void PhysicsWorld::SyncTransforms() {
    if (mDirty) {
        mDirty = false;
        for (size_t i = 0; i < mColliders.size(); ++i)
            if (mColliders[i]->mState->dirty) Rebuild(*mColliders[i]);
        for (Rigidbody* b : mBodies)
            if (b->mState->dirty) Rebuild(*b);
        // A body rebuild may hand colliders back (triggers, moved ones).
        for (size_t i = 0; i < mColliders.size(); ++i)
            if (mColliders[i]->mState->dirty) Rebuild(*mColliders[i]);
    }
    for (Collider* c : mColliders) {
        ColliderState& s = *c->mState;
        if (!s.object) continue;
        if (c->gameObject().layer() != s.layer) {
            s.layer = c->gameObject().layer();
            m->dynamics.getPairCache()->cleanProxyFromPairs(s.object->getBroadphaseHandle(), &m->dispatcher);
        }
        const detail::WorldPose pose = detail::PoseOf(c->transform());
        if (pose == s.pose) continue;
        if (pose.scale != s.pose.scale) {
            Rebuild(*c);
            continue;
        }
        s.pose = pose;
        s.object->setWorldTransform(MakeBt(pose.position + pose.rotation * (c->center() * pose.scale), pose.rotation));
        m->dynamics.updateSingleAabb(s.object.get());
    }
    for (Rigidbody* b : mBodies) {
        BodyState& s = *b->mState;
        if (!s.body) continue;
        if (b->gameObject().layer() != s.layer) {
            s.layer = b->gameObject().layer();
            m->dynamics.getPairCache()->cleanProxyFromPairs(s.body->getBroadphaseHandle(), &m->dispatcher);
        }
        const detail::WorldPose pose = detail::PoseOf(b->transform());
        if (pose == s.written) continue;
        if (pose.scale != s.written.scale) {
            Rebuild(*b);
            continue;
        }
        s.written = pose;
        const btTransform t = MakeBt(pose.position, pose.rotation);
        if (b->mIsKinematic) {
            s.motion->setWorldTransform(t);
        } else {
            s.body->setWorldTransform(t);
            s.body->setInterpolationWorldTransform(t);
        }
        m->dynamics.updateSingleAabb(s.body.get());
    }
}

void PhysicsWorld::FixedStep(float dt) {
    if (mColliders.empty() && mBodies.empty() && mPairs.empty()) return;
    SyncTransforms();
    for (Rigidbody* b : mBodies) {
        BodyState& s = *b->mState;
        if (!s.body || b->mIsKinematic) continue;
        if (b->mPendingForce != Vec3(0)) s.body->applyCentralForce(ToBt(b->mPendingForce));
        if (b->mPendingTorque != Vec3(0)) s.body->applyTorque(ToBt(b->mPendingTorque));
        b->mPendingForce = Vec3(0);
        b->mPendingTorque = Vec3(0);
    }
    m->dynamics.stepSimulation(dt, 0);
    ++mSteps;
    for (Rigidbody* b : mBodies) {
        BodyState& s = *b->mState;
        if (!s.body || b->mIsKinematic) continue;
        const btTransform& t = s.body->getWorldTransform();
        detail::WorldPose pose = s.written;
        pose.position = FromBt(t.getOrigin());
        pose.rotation = glm::normalize(FromBt(t.getRotation()));
        b->transform().SetPositionAndRotation(pose.position, pose.rotation);
        // Store what the transform now reads, so only a change by game code counts as a move.
        s.written = detail::PoseOf(b->transform());
    }
    CollectPairs();
    DeliverEvents();
}

// ---------------------------------------------------------------------------------------------
// 4. Touching pairs and their messages

namespace {

Collider* ColliderOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == detail::kColliderObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != detail::kBodyObject) return nullptr;
    auto* b = static_cast<Rigidbody*>(o->getUserPointer());
    auto& children = Access::Of(*b).children;
    if (children.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(children.size())) return children[childIndex];
    return children.front();
}

}  // namespace

void PhysicsWorld::CollectPairs() {
    mRaw.clear();
    const int manifolds = m->dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* mf = m->dispatcher.getManifoldByIndexInternal(i);
        const int n = mf->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = mf->getBody0();
        const btCollisionObject* o1 = mf->getBody1();
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& p = mf->getContactPoint(k);
            Collider* c0 = ColliderOf(o0, p.m_index0);
            Collider* c1 = ColliderOf(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->isTrigger() || c1->isTrigger();
            if (p.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
            RawContact r;
            const bool flip = Access::Of(*c0).id > Access::Of(*c1).id;
            r.a = flip ? c1 : c0;
            r.b = flip ? c0 : c1;
            r.key = PairKey(Access::Of(*c0).id, Access::Of(*c1).id);
            r.trigger = trigger;
            // Bullet's normal is on body 1's surface pointing at body 0; store it facing a.
            const Vec3 normal = FromBt(p.m_normalWorldOnB);
            r.contact.normal = flip ? -normal : normal;
            r.contact.point = (FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB())) * 0.5f;
            r.contact.separation = p.getDistance();
            mRaw.push_back(r);
        }
    }
    std::stable_sort(mRaw.begin(), mRaw.end(), [](const RawContact& x, const RawContact& y) { return x.key < y.key; });

    mNewPairs.clear();
    for (size_t i = 0; i < mRaw.size();) {
        size_t j = i;
        while (j < mRaw.size() && mRaw[j].key == mRaw[i].key) ++j;
        mNewPairs.push_back(Pair{mRaw[i].key, mRaw[i].a, mRaw[i].b, mRaw[i].trigger, i, j});
        i = j;
    }

    // Diff against the last step: both lists are sorted by key.
    mEvents.clear();
    size_t a = 0, b = 0;
    while (a < mPairs.size() || b < mNewPairs.size()) {
        if (b == mNewPairs.size() || (a < mPairs.size() && mPairs[a].key < mNewPairs[b].key)) {
            mEvents.push_back(Event{EventKind::Exit, mPairs[a].trigger, mPairs[a].a, mPairs[a].b, 0, 0});
            ++a;
        } else if (a == mPairs.size() || mNewPairs[b].key < mPairs[a].key) {
            const Pair& p = mNewPairs[b];
            mEvents.push_back(Event{EventKind::Enter, p.trigger, p.a, p.b, p.first, p.last});
            ++b;
        } else {
            const Pair& old = mPairs[a];
            const Pair& p = mNewPairs[b];
            if (old.trigger != p.trigger) {
                mEvents.push_back(Event{EventKind::Exit, old.trigger, old.a, old.b, 0, 0});
                mEvents.push_back(Event{EventKind::Enter, p.trigger, p.a, p.b, p.first, p.last});
            } else if (!p.trigger) {
                mEvents.push_back(Event{EventKind::Stay, false, p.a, p.b, p.first, p.last});
            }
            ++a;
            ++b;
        }
    }
    mPairs.swap(mNewPairs);
}

namespace {

void FillCollision(Collision& out, Collider& other, const Vec3& selfVelocity) {
    out.collider = &other;
    out.rigidbody = other.attachedRigidbody();
    const Vec3 otherVelocity = out.rigidbody ? out.rigidbody->velocity() : Vec3(0);
    out.relativeVelocity = otherVelocity - selfVelocity;
}

Vec3 VelocityOf(Collider& c) {
    Rigidbody* b = c.attachedRigidbody();
    return b ? b->velocity() : Vec3(0);
}

}  // namespace

void PhysicsWorld::Deliver(EventKind kind, bool trigger, Collider& self, Collider& other, const RawContact* contacts,
                           size_t count, bool flipNormals, Collision& collision) {
    GameObject& go = self.gameObject();
    if (!go.activeInHierarchy()) return;
    if (!trigger) {
        FillCollision(collision, other, VelocityOf(self));
        collision.contacts.clear();
        for (size_t i = 0; i < count; ++i) {
            ContactPoint cp = contacts[i].contact;
            if (flipNormals) cp.normal = -cp.normal;
            collision.contacts.push_back(cp);
        }
    }
    Ref<Collider> selfRef(&self), otherRef(&other);
    // Index loop: handlers may add components.
    for (size_t i = 0; i < go.components().size(); ++i) {
        if (!selfRef || !otherRef || !go.activeInHierarchy()) return;
        Component* c = go.components()[i].get();
        if (!c->enabled() || c->IsPendingDestroy()) continue;
        if (trigger) {
            if (kind == EventKind::Enter) c->OnTriggerEnter(other);
            else if (kind == EventKind::Exit) c->OnTriggerExit(other);
        } else {
            if (kind == EventKind::Enter) c->OnCollisionEnter(collision);
            else if (kind == EventKind::Stay) c->OnCollisionStay(collision);
            else c->OnCollisionExit(collision);
        }
    }
}

void PhysicsWorld::DeliverEvents() {
    if (mEvents.empty()) return;
    // Handlers may add, remove or destroy colliders: each side is checked before each message.
    auto& refs = mEventRefs;
    refs.clear();
    for (const Event& e : mEvents) {
        refs.emplace_back(e.a);
        refs.emplace_back(e.b);
    }
    for (size_t i = 0; i < mEvents.size(); ++i) {
        const Event& e = mEvents[i];
        Collider* a = refs[i * 2].get();
        Collider* b = refs[i * 2 + 1].get();
        if (!a || !b) continue;
        // An enter or stay for a collider that left during delivery is stale.
        if (e.kind != EventKind::Exit && (a->mWorld != this || b->mWorld != this)) continue;
        const RawContact* contacts = e.last > e.first ? &mRaw[e.first] : nullptr;
        const size_t count = e.last - e.first;
        Deliver(e.kind, e.trigger, *a, *b, contacts, count, false, mScratch);
        if (Collider* bb = refs[i * 2 + 1].get(); bb && refs[i * 2].get())
            Deliver(e.kind, e.trigger, *bb, *a, contacts, count, true, mScratch);
    }
}

void PhysicsWorld::LeavePairs(Collider& c) {
    std::vector<Pair> left;
    for (const Pair& p : mPairs)
        if (p.a == &c || p.b == &c) left.push_back(p);
    if (left.empty()) return;
    std::erase_if(mPairs, [&c](const Pair& p) { return p.a == &c || p.b == &c; });
    Ref<Collider> self(&c);
    Collision collision;  // exits carry no contacts
    for (const Pair& p : left) {
        Ref<Collider> other(p.a == &c ? p.b : p.a);
        if (!other || !self) continue;
        Deliver(EventKind::Exit, p.trigger, *other, c, nullptr, 0, false, collision);
        if (self && other && c.gameObject().activeInHierarchy()) Deliver(EventKind::Exit, p.trigger, c, *other, nullptr, 0, false, collision);
    }
}

// ---------------------------------------------------------------------------------------------
// 5. Queries

namespace {

bool WantsObject(const btCollisionObject* o, int layerMask, bool hitTriggers) {
    const Side s = SideOf(o);
    if (!s.owner && !s.rigidbody) return false;
    if (!((static_cast<uint32_t>(layerMask) >> (s.layer & 31)) & 1u)) return false;
    return hitTriggers || !s.trigger;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    int layerMask;
    bool hitTriggers;
    bool all;
    struct Hit {
        float fraction;
        btVector3 normal;
        const btCollisionObject* object;
        int child;
    };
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
        h.child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        m_collisionObject = r.m_collisionObject;
        if (all) {
            hits->push_back(h);
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        closest = h;
        return r.m_hitFraction;
    }
};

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

void PhysicsWorld::SyncForQuery() {
    const int64_t frame = mRuntime.time().frameCount;
    if (!autoSyncTransforms && !mDirty && frame == mQuerySyncFrame) return;
    SyncTransforms();
    mQuerySyncFrame = frame;
}

bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers : q == QueryTriggerInteraction::Collide;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction q) {
    const float len = glm::length(direction);
    if (len < 1e-8f || !(maxDistance > 0) || !Math::IsFinite(origin)) return false;
    SyncForQuery();
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    RayCallback cb;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + direction / len * dist);
    cb.layerMask = layerMask;
    cb.hitTriggers = HitsTriggers(q);
    cb.all = false;
    m->dynamics.rayTest(cb.from, cb.to, cb);
    if (!cb.hasHit()) return false;
    RaycastHit h = MakeHit(cb.from, cb.to, dist, cb.closest.fraction, cb.closest.normal, cb.closest.object, cb.closest.child);
    if (!h.collider) return false;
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
    m->dynamics.rayTest(cb.from, cb.to, cb);
    std::sort(hits.begin(), hits.end(), [](auto& x, auto& y) { return x.fraction < y.fraction; });
    for (auto& h : hits) {
        RaycastHit r = MakeHit(cb.from, cb.to, dist, h.fraction, h.normal, h.object, h.child);
        if (r.collider) out.push_back(r);
    }
    return out;
}

namespace {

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

struct ContactCallback : btCollisionWorld::ContactResultCallback {
    int layerMask;
    bool hitTriggers;
    bool stopAtFirst = false;
    const btCollisionObject* query = nullptr;
    std::vector<Collider*>* out = nullptr;
    bool any = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (stopAtFirst && any) return false;
        return WantsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, hitTriggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        const bool queryIsFirst = w0->getCollisionObject() == query;
        const btCollisionObject* o = queryIsFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const int child = queryIsFirst ? w1->m_index : w0->m_index;
        (void)index0;
        (void)index1;
        Collider* c = ColliderOf(o, child);
        if (!c) return 0;
        any = true;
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
    h.distance = cb.m_closestHitFraction * dist;
    if (hit) *hit = h;
    return true;
}

bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, int layerMask, QueryTriggerInteraction q) {
    if (!(radius > 0) || !Math::IsFinite(center)) return false;
    SyncForQuery();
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
    cb.query = &m->queryObject;
    m->dynamics.contactTest(&m->queryObject, cb);
    return out;
}

// ---------------------------------------------------------------------------------------------
// 6. Filtering settings

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    if (!a.isRegistered() || !b.isRegistered()) {
        Log::Warning("Physics: IgnoreCollision needs two enabled colliders (" + a.gameObject().Path() + ", " +
                     b.gameObject().Path() + ")");
        return;
    }
    const uint64_t key = PairKey(a.mState->id, b.mState->id);
    if (ignore) {
        m->ignored.insert(key);
    } else if (m->ignored.erase(key) == 0) {
        return;
    }
    // Re-enter both into the broadphase so existing pairs are dropped or found again.
    MarkDirty(a);
    MarkDirty(b);
    if (a.mState->body) MarkDirty(*a.mState->body);
    if (b.mState->body) MarkDirty(*b.mState->body);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    if (!a.mState->id || !b.mState->id) return false;
    return m->ignored.count(PairKey(a.mState->id, b.mState->id)) > 0;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Error("Physics: layer out of range 0..31 in IgnoreLayerCollision");
        return;
    }
    const uint32_t before = mLayerMatrix[layerA];
    if (ignore) {
        mLayerMatrix[layerA] &= ~(1u << layerB);
        mLayerMatrix[layerB] &= ~(1u << layerA);
    } else {
        mLayerMatrix[layerA] |= 1u << layerB;
        mLayerMatrix[layerB] |= 1u << layerA;
    }
    if (before == mLayerMatrix[layerA]) return;
    for (Collider* c : mColliders) MarkDirty(*c);
    for (Rigidbody* b : mBodies) MarkDirty(*b);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return !((mLayerMatrix[layerA] >> layerB) & 1u);
}

}  // namespace platform

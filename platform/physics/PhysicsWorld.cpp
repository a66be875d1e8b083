// PhysicsWorld: world and stepping
//   1. Bullet set-up (PhysicsWorldImpl.h) and the world
//   2. Registration and rebuilding of Bullet objects
//   3. The fixed step: sync, simulate, write back
//   6. Filtering settings
// Touching pairs and their messages are in PhysicsWorldContacts.cpp, queries in
// PhysicsWorldQueries.cpp.
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/PhysicsWorldImpl.h"

namespace platform {

// Every row starts with all bits set, so all 32 layers collide with each other until
// IgnoreLayerCollision clears a bit.
PhysicsWorld::PhysicsWorld(Runtime& runtime) : mRuntime(runtime) {
    for (auto& row : mLayerMatrix) row = 0xffffffffu;
    m = std::make_unique<Impl>(this);
    m->dynamics.setGravity(ToBt(mGravity));
}

// Bullet objects are released here while the Impl that owns the dynamics world still exists.
// Releasing a collider that sits in a compound also releases its body, so the second loop finds
// only the bodies that are left, such as those without colliders.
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
    // Bodies with gravity turned off are skipped so they stay at zero. A body without a Bullet
    // object yet picks up mGravity when Rebuild creates it.
    for (Rigidbody* b : mBodies)
        if (b->mState->body && b->mUseGravity) b->mState->body->setGravity(ToBt(g));
}

// ---------------------------------------------------------------------------------------------
// 2. Registration and rebuilding

void PhysicsWorld::Add(Collider& c) {
    if (c.mWorld == this) return;
    c.mWorld = this;
    // Ids start at 1 and each registration takes a new one, so 0 means the collider was never
    // registered.
    c.mState->id = mNextId++;
    c.mState->dirty = true;
    mColliders.push_back(&c);
    c.transform().Watch();
    // No Bullet object is made here; the next SyncTransforms builds it.
    mDirty = true;
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.mWorld != this) return;
    ReleaseObject(c);
    std::erase(mColliders, &c);
    c.transform().Unwatch();
    c.mWorld = nullptr;
    // Runs last, when the collider is already out of the list and its mWorld is null.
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
    b.transform().Watch();
    MarkDirty(b);
}

void PhysicsWorld::Remove(Rigidbody& b) {
    if (b.mWorld != this) return;
    ReleaseBody(b);
    std::erase(mBodies, &b);
    b.transform().Unwatch();
    b.mWorld = nullptr;
    // Its colliders become static (or follow another body further up).
    for (Collider* c : mColliders)
        if (c->transform().IsChildOf(b.transform()) || &c->gameObject() == &b.gameObject()) MarkDirty(*c);
}

void PhysicsWorld::MarkDirty(Rigidbody& b) {
    BodyState& s = *b.mState;
    // Only the first mark reads Bullet's velocities. Once the body is dirty the component's values
    // count, and reading again would overwrite a velocity set on it since.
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
        // The local pointer is needed because ReleaseBody clears s.body through the body's child
        // list.
        ReleaseBody(*body);
        MarkDirty(*body);
    }
    s.shape.reset();
}

// Takes the body out of Bullet and returns its colliders to a shapeless, dirty state. The
// btRigidBody goes first, since it points at the compound and the motion state, and the compound
// at the child shapes. mDirty is not set here, so a caller outside SyncTransforms has to mark
// something itself.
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

// Ends in one of three ways: the collider already belongs to a compound and nothing is built, it
// marks the body on its own object dirty and leaves the shape to that rebuild, or it gets a
// collision object of its own. Triggers take the last way even beside a Rigidbody.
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
    // The shape gets the absolute scale, as a mirrored object still needs positive sizes; the
    // centre offset below keeps the sign. With scale -2 and centre x 1 the shape is doubled and
    // its offset is -2.
    s.shape = c.MakeShape(glm::abs(s.pose.scale));
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(s.shape.get());
    object->setUserPointer(&c);
    object->setUserIndex(detail::kColliderObject);
    int flags = s.hasBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    // The centre is scaled, then rotated, then moved. With position (5,0,0), a quarter turn of +90
    // degrees about Y, centre (1,0,0) and scale 2, the offset (2,0,0) turns into (0,0,-2) and the
    // object sits at (5,0,-2).
    object->setWorldTransform(MakeBt(s.pose.position + s.pose.rotation * (c.center() * s.pose.scale), s.pose.rotation));
    // These masks let every pair through Bullet's group test; layers and ignored pairs are not
    // expressed in them.
    m->dynamics.addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Static objects need no per-step bounds update; moved ones are updated by SyncTransforms.
    object->forceActivationState(s.hasBody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    s.object = std::move(object);
}

void PhysicsWorld::Rebuild(Rigidbody& b) {
    // Must come before the dirty flag is cleared: ReleaseBody saves the live velocity only from a
    // clean body, as on a scale change. For a dirty one the component's velocity stands. Either is
    // given to the new body at the end.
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
        // Without this a collider that had its own object would be in the world twice, once alone
        // and once in the compound.
        if (cs.object) {
            m->dynamics.removeCollisionObject(cs.object.get());
            cs.object.reset();
        }
        cs.shape = c->MakeShape(scale);
        cs.body = &b;
        // Children are appended to this list and to the compound in the same order, so a compound
        // child index also finds the collider.
        cs.childIndex = static_cast<int>(s.children.size());
        cs.layer = s.layer;
        cs.trigger = false;
        cs.hasBody = true;
        cs.attached.Reset(&b);
        cs.dirty = false;
        cs.pose = s.written;
        // The offset is scaled but not rotated, because the body's transform adds position and
        // rotation. The centre of mass stays at the object's pivot, wherever the collider centres
        // are.
        s.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(c->center() * s.written.scale)),
                                  cs.shape.get());
        s.children.push_back(c);
    }
    const bool kinematic = b.mIsKinematic;
    // Bullet treats mass 0 as immovable, so a dynamic body gets at least 0.0001.
    const float mass = kinematic ? 0.0f : std::max(b.mMass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (s.children.empty()) {
            // An empty compound has no extent to derive inertia from, and zero inertia would stop
            // the body from turning. Mass 2 gives 0.2 on each axis.
            inertia = btVector3(mass, mass, mass) * 0.1f;
        } else {
            s.compound->calculateLocalInertia(mass, inertia);
        }
    }
    const btTransform start = MakeBt(s.written.position, s.written.rotation);
    s.motion = std::make_unique<btDefaultMotionState>(start);
    // Only kinematic bodies get the motion state, which Bullet reads at each step to follow the
    // scene. Dynamic bodies start from m_startWorldTransform and are read back directly.
    btRigidBody::btRigidBodyConstructionInfo info(mass, kinematic ? s.motion.get() : nullptr, s.compound.get(), inertia);
    info.m_startWorldTransform = start;
    // Bullet takes damping as a fraction from 0 to 1: drag 5 gives 0.1, and drag 50 or more gives
    // 1.
    info.m_linearDamping = std::clamp(b.mDrag * 0.02f, 0.0f, 1.0f);
    info.m_angularDamping = std::clamp(b.mAngularDrag * 0.02f, 0.0f, 1.0f);
    info.m_friction = 0.6f;
    info.m_restitution = 0.0f;
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setUserPointer(&b);
    s.body->setUserIndex(detail::kBodyObject);
    s.body->setActivationState(DISABLE_DEACTIVATION);
    if (kinematic) s.body->setCollisionFlags(s.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Set before addRigidBody, which would otherwise give the body the world's gravity.
    if (!b.mUseGravity) s.body->setFlags(s.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    m->dynamics.addRigidBody(s.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    s.body->setGravity(b.mUseGravity ? ToBt(mGravity) : btVector3(0, 0, 0));
    const uint32_t k = b.mConstraints;
    // A factor of 0 stops motion on that axis: FreezePositionY alone gives (1,0,1).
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
        // Cleared before the loops so that a mark made during a rebuild is kept for the next sync.
        mDirty = false;
        // Colliders go first: one that belongs in a compound only marks its body dirty, and the
        // body loop below then builds the compound and clears the collider's flag.
        for (size_t i = 0; i < mColliders.size(); ++i)
            if (mColliders[i]->mState->dirty) Rebuild(*mColliders[i]);
        for (Rigidbody* b : mBodies)
            if (b->mState->dirty) Rebuild(*b);
        // A body rebuild may hand colliders back (triggers, moved ones).
        for (size_t i = 0; i < mColliders.size(); ++i)
            if (mColliders[i]->mState->dirty) Rebuild(*mColliders[i]);
    }
    // Only the transforms that moved (or changed layer) since the last sync; each read of a
    // pose here keeps it, so its next change lists it again.
    mRuntime.TakeMovedTransforms(mMoved);
    for (Transform* t : mMoved) {
        if (!t) continue;
        GameObject& go = t->gameObject();
        go.ForEachComponent<Collider>([this](Collider& c) {
            if (c.mWorld == this) SyncPose(c);
        });
        if (Rigidbody* b = go.GetComponent<Rigidbody>(); b && b->mWorld == this) SyncPose(*b);
    }
}

void PhysicsWorld::SyncPose(Collider& c) {
    ColliderState& s = *c.mState;
    // A collider inside a compound has no object of its own and moves with its body.
    if (!s.object) return;
    if (c.gameObject().layer() != s.layer) {
        s.layer = c.gameObject().layer();
        // Drops the contact data cached for this object's pairs, so none from the old layer is
        // carried over.
        m->dynamics.getPairCache()->cleanProxyFromPairs(s.object->getBroadphaseHandle(), &m->dispatcher);
    }
    const detail::WorldPose pose = detail::PoseOf(c.transform());
    if (pose == s.pose) return;
    // Scale is baked into the shape, so it needs a rebuild, while position and rotation only move
    // the object.
    if (pose.scale != s.pose.scale) {
        Rebuild(c);
        return;
    }
    s.pose = pose;
    s.object->setWorldTransform(MakeBt(pose.position + pose.rotation * (c.center() * pose.scale), pose.rotation));
    // The broadphase would otherwise keep looking for a static object at its old place.
    m->dynamics.updateSingleAabb(s.object.get());
}

void PhysicsWorld::SyncPose(Rigidbody& b) {
    BodyState& s = *b.mState;
    if (!s.body) return;
    if (b.gameObject().layer() != s.layer) {
        s.layer = b.gameObject().layer();
        m->dynamics.getPairCache()->cleanProxyFromPairs(s.body->getBroadphaseHandle(), &m->dispatcher);
    }
    const detail::WorldPose pose = detail::PoseOf(b.transform());
    // FixedStep stores the pose it wrote back, so a difference here means something else moved the
    // object.
    if (pose == s.written) return;
    if (pose.scale != s.written.scale) {
        Rebuild(b);
        return;
    }
    s.written = pose;
    const btTransform t = MakeBt(pose.position, pose.rotation);
    // Bullet fetches a kinematic pose from the motion state during the step and derives the body's
    // velocity from the move. A dynamic body is placed directly, with its interpolation pose, and
    // keeps its velocity.
    if (b.mIsKinematic) {
        s.motion->setWorldTransform(t);
    } else {
        s.body->setWorldTransform(t);
        s.body->setInterpolationWorldTransform(t);
    }
    m->dynamics.updateSingleAabb(s.body.get());
}

void PhysicsWorld::FixedStep(float dt) {
    // Leftover pairs keep the step running even when no collider or body remains, so that
    // CollectPairs still gets to them.
    if (mColliders.empty() && mBodies.empty() && mPairs.empty()) return;
    SyncTransforms();
    for (Rigidbody* b : mBodies) {
        BodyState& s = *b->mState;
        if (!s.body || b->mIsKinematic) continue;
        // Forces wait on the component and are applied after the sync, since a rebuild there
        // replaces the Bullet body and would lose them. They are then zeroed, so each acts for one
        // step.
        if (b->mPendingForce != Vec3(0)) s.body->applyCentralForce(ToBt(b->mPendingForce));
        if (b->mPendingTorque != Vec3(0)) s.body->applyTorque(ToBt(b->mPendingTorque));
        b->mPendingForce = Vec3(0);
        b->mPendingTorque = Vec3(0);
    }
    // With 0 as the substep limit Bullet simulates one step of exactly dt, with no time carried
    // over.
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
    // Runs after the write-back, so handlers see the new poses, and after the loops over mBodies,
    // so a handler that adds or removes bodies does not disturb them.
    DeliverEvents();
}

// ---------------------------------------------------------------------------------------------
// 6. Filtering settings

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    // The rule is stored under registration ids, so both colliders need current ones. A collider
    // that is disabled and enabled again has a new id, and earlier rules no longer match it.
    if (!a.isRegistered() || !b.isRegistered()) {
        Log::Warning("Physics: IgnoreCollision needs two enabled colliders (" + a.gameObject().Path() + ", " +
                     b.gameObject().Path() + ")");
        return;
    }
    const uint64_t key = PairKey(a.mState->id, b.mState->id);
    if (ignore) {
        m->ignored.insert(key);
    } else if (m->ignored.erase(key) == 0) {
        // The pair was not ignored, so nothing changes and no rebuild is needed.
        return;
    }
    // Re-enter both into the broadphase so existing pairs are dropped or found again.
    MarkDirty(a);
    MarkDirty(b);
    // Marking the collider alone is not enough here: Rebuild(Collider) returns early for a
    // compound child, and it is the body that sits in the broadphase.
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
        // Both rows change together to keep the matrix symmetric: for layers 3 and 5, bit 5 of row
        // 3 and bit 3 of row 5 are cleared.
        mLayerMatrix[layerA] &= ~(1u << layerB);
        mLayerMatrix[layerB] &= ~(1u << layerA);
    } else {
        mLayerMatrix[layerA] |= 1u << layerB;
        mLayerMatrix[layerB] |= 1u << layerA;
    }
    // Checking one row is enough because the matrix is symmetric.
    if (before == mLayerMatrix[layerA]) return;
    for (Collider* c : mColliders) MarkDirty(*c);
    for (Rigidbody* b : mBodies) MarkDirty(*b);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    // An invalid layer reads as not ignored, without the error that the setter logs.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return !((mLayerMatrix[layerA] >> layerB) & 1u);
}

}  // namespace platform

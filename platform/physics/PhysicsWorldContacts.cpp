// PhysicsWorld: touching pairs and their messages (contacts and triggers).
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/PhysicsWorldImpl.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// 4. Touching pairs and their messages

void PhysicsWorld::CollectPairs() {
    // Contacts are gathered from scratch here, then grouped into pairs, then compared with mPairs.
    // The first and last of a pair index mRaw, so they hold only until this clear.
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
            // On a body made of several colliders, the point's index tells which child was
            // touched, so one manifold can yield contacts for several collider pairs.
            Collider* c0 = ColliderOf(o0, p.m_index0);
            Collider* c1 = ColliderOf(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->isTrigger() || c1->isTrigger();
            // Bullet also keeps points whose shapes are still slightly apart. With a gap of 0.005
            // a collision pair counts as touching, but a trigger pair does not, since it needs
            // real overlap.
            if (p.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
            RawContact r;
            // Ordering the sides by id gives a pair the same a and b in each step, whichever way
            // round Bullet lists the bodies.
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
    // Sorting brings together the contacts of one pair, even from different manifolds, and puts
    // the pairs in key order, which the comparison below needs. Being stable, it keeps the order
    // of contacts within a pair.
    std::stable_sort(mRaw.begin(), mRaw.end(), [](const RawContact& x, const RawContact& y) { return x.key < y.key; });

    mNewPairs.clear();
    for (size_t i = 0; i < mRaw.size();) {
        // One run of equal keys becomes one pair with the half-open range [i, j). Keys K, K, L
        // give the ranges [0, 2) and [2, 3).
        size_t j = i;
        while (j < mRaw.size() && mRaw[j].key == mRaw[i].key) ++j;
        mNewPairs.push_back(Pair{mRaw[i].key, mRaw[i].a, mRaw[i].b, mRaw[i].trigger, i, j});
        i = j;
    }

    // Diff against the last step: both lists are sorted by key.
    mEvents.clear();
    // A merge walk: the smaller key is in one list only, so it is an exit or an enter. Old keys 1,
    // 3 and new keys 2, 3 give exit 1, enter 2 and, for a collision pair, stay 3.
    size_t a = 0, b = 0;
    while (a < mPairs.size() || b < mNewPairs.size()) {
        if (b == mNewPairs.size() || (a < mPairs.size() && mPairs[a].key < mNewPairs[b].key)) {
            // The range is empty because the contacts of the last step are already gone from mRaw.
            mEvents.push_back(Event{EventKind::Exit, mPairs[a].trigger, mPairs[a].a, mPairs[a].b, 0, 0});
            ++a;
        } else if (a == mPairs.size() || mNewPairs[b].key < mPairs[a].key) {
            const Pair& p = mNewPairs[b];
            mEvents.push_back(Event{EventKind::Enter, p.trigger, p.a, p.b, p.first, p.last});
            ++b;
        } else {
            const Pair& old = mPairs[a];
            const Pair& p = mNewPairs[b];
            // If a collider switched between trigger and solid while touching, the old kind of
            // contact ends and the new kind begins, so handlers see matched enters and exits.
            if (old.trigger != p.trigger) {
                mEvents.push_back(Event{EventKind::Exit, old.trigger, old.a, old.b, 0, 0});
                mEvents.push_back(Event{EventKind::Enter, p.trigger, p.a, p.b, p.first, p.last});
            } else if (!p.trigger) {
                // Trigger pairs that go on touching produce no event.
                mEvents.push_back(Event{EventKind::Stay, false, p.a, p.b, p.first, p.last});
            }
            ++a;
            ++b;
        }
    }
    mPairs.swap(mNewPairs);
}

namespace {

// The other side's velocity as seen from the receiver, with a missing body counted as at rest. A
// receiver moving at 3 along x into a wall gets -3 along x.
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

// Sends one message to one side of a pair, so callers run it twice with self and other exchanged.
// The collision argument is storage lent by the caller, overwritten for collision messages and
// left alone for trigger messages.
void PhysicsWorld::Deliver(EventKind kind, bool trigger, Collider& self, Collider& other, const RawContact* contacts,
                           size_t count, bool flipNormals, Collision& collision) {
    GameObject& go = self.gameObject();
    if (!go.activeInHierarchy()) return;
    if (!trigger) {
        FillCollision(collision, other, VelocityOf(self));
        collision.contacts.clear();
        for (size_t i = 0; i < count; ++i) {
            ContactPoint cp = contacts[i].contact;
            // Stored normals face a. Flipping them for b means that each receiver gets normals
            // facing its own object.
            if (flipNormals) cp.normal = -cp.normal;
            collision.contacts.push_back(cp);
        }
    }
    Ref<Collider> selfRef(&self), otherRef(&other);
    // Index loop: handlers may add components.
    for (size_t i = 0; i < go.components().size(); ++i) {
        // Tested again before each component, because the handler just run may have destroyed
        // either collider or switched the object off.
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
    // References to all colliders are taken before the first handler runs. Event i has its sides
    // at i * 2 and i * 2 + 1, so event 3 uses 6 and 7.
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
        // The handlers on a's side may have destroyed either collider, so both references are read
        // again before b gets its message.
        if (Collider* bb = refs[i * 2 + 1].get(); bb && refs[i * 2].get())
            Deliver(e.kind, e.trigger, *bb, *a, contacts, count, true, mScratch);
    }
}

// Ends the touching pairs of one collider at once, without waiting for the next CollectPairs to
// notice them missing.
void PhysicsWorld::LeavePairs(Collider& c) {
    std::vector<Pair> left;
    for (const Pair& p : mPairs)
        if (p.a == &c || p.b == &c) left.push_back(p);
    if (left.empty()) return;
    // The pairs go before any handler runs, so neither a nested call for the same collider nor the
    // next step's comparison reports these exits a second time.
    std::erase_if(mPairs, [&c](const Pair& p) { return p.a == &c || p.b == &c; });
    Ref<Collider> self(&c);
    // A local object instead of mScratch, which may be in use by DeliverEvents if a handler led
    // here.
    Collision collision;  // exits carry no contacts
    for (const Pair& p : left) {
        Ref<Collider> other(p.a == &c ? p.b : p.a);
        if (!other || !self) continue;
        Deliver(EventKind::Exit, p.trigger, *other, c, nullptr, 0, false, collision);
        if (self && other && c.gameObject().activeInHierarchy()) Deliver(EventKind::Exit, p.trigger, c, *other, nullptr, 0, false, collision);
    }
}

}  // namespace platform

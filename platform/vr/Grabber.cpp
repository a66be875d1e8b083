/*
 * Runs one hand's grab cycle. Trigger callbacks keep the list of colliders in reach, and each
 * Update measures the hand's velocity, picks a distance target, reads the grip and then places the
 * held object. GrabBegin stores the object's pose relative to the hand, MoveGrabbed applies it
 * every frame, and GrabEnd passes on the measured velocity.
 */
#include "platform/vr/Grabber.h"

#include <algorithm>

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/vr/Grabbable.h"
#include "platform/vr/VrService.h"

CABIN_REGISTER_COMPONENT_AS(platform::Grabber, "Grabber");

namespace platform {

namespace {
uint32_t GripOf(VrController c) { return c == VrController::LTouch ? LHandTrigger : RHandTrigger; }
}  // namespace

// Makes the next TrackVelocity only record the pose, so movement made while disabled is not
// measured as a velocity.
void Grabber::OnEnable() { mHasLast = false; }

void Grabber::OnDisable() {
    if (mGrabbed) GrabEnd();
    mInside.clear();
    if (auto* t = mTarget.get()) t->SetTargeting(false, false);
    mTarget.Reset();
}

void Grabber::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().GetComponentInParent<Grabbable>()) return;
    mInside.emplace_back(&other);
}

void Grabber::OnTriggerExit(Collider& other) {
    // Also drops references whose collider is gone, which no exit call would match.
    std::erase_if(mInside, [&other](const Ref<Collider>& r) { return !r || r.get() == &other; });
}

bool Grabber::GrabBegin() {
    if (mGrabbed) return false;
    const Vec3 hand = transform().position();
    Grabbable* best = nullptr;
    Collider* bestPoint = nullptr;
    float bestDistance = 1e30f;
    for (auto& r : mInside) {
        Collider* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        Grabbable* g = c->gameObject().GetComponentInParent<Grabbable>();
        if (!g || !g->isActiveAndEnabled()) continue;
        if (g->isGrabbed() && !g->allowOffhandGrab) continue;
        const auto points = g->grabPoints();
        // A collider in reach may belong to the object without being a grab point, such as a
        // sensing trigger beside solid parts.
        if (std::find(points.begin(), points.end(), c) == points.end()) continue;
        const float d = glm::length(c->bounds().center - hand);
        if (d < bestDistance) {
            bestDistance = d;
            best = g;
            bestPoint = c;
        }
    }
    // The distance target is considered only when nothing in the volume qualified.
    if (!best && distanceGrab && mTarget && mTarget->isActiveAndEnabled()) {
        best = mTarget.get();
        const auto points = best->grabPoints();
        bestPoint = points.empty() ? nullptr : points.front();
    }
    if (!best || !bestPoint) return false;
    // The other hand must let go before GrabBegin below: its release ends in the object's GrabEnd,
    // which would otherwise clear the new holder.
    if (Grabber* other = best->grabbedBy()) other->ForceRelease(*best);
    best->GrabBegin(*this, *bestPoint);
    mGrabbed.Reset(best);
    const Transform& t = best->transform();
    const Quat handInv = glm::inverse(transform().rotation());
    // The offset is kept in the hand's own frame so that it turns with the hand. With an unrotated
    // hand at (1,0,0) and the object at (1,0,2) it is (0,0,2); moving the hand to (3,0,0) then
    // puts the object at (3,0,2).
    mOffsetPosition = best->snapPosition ? Vec3(0) : handInv * (t.position() - hand);
    mOffsetRotation = best->snapOrientation ? Math::Identity() : handInv * t.rotation();
    return true;
}

void Grabber::GrabEnd() {
    Grabbable* g = mGrabbed.get();
    // Cleared before the call, so a ForceRelease that comes back during the object's GrabEnd finds
    // the hand empty and returns.
    mGrabbed.Reset();
    if (g) g->GrabEnd(mLinearVelocity, mAngularVelocity);
}

void Grabber::ForceRelease(Grabbable& grabbable) {
    if (mGrabbed.get() != &grabbable) return;
    mGrabbed.Reset();
    grabbable.GrabEnd(Vec3(0), Vec3(0));
}

void Grabber::TrackVelocity() {
    const Vec3 p = transform().position();
    const Quat q = transform().rotation();
    const float dt = Time::deltaTime();
    // A zero time step keeps the previous velocities instead of dividing by zero.
    if (mHasLast && dt > 0) {
        mLinearVelocity = (p - mLastPosition) / dt;
        Quat d = q * glm::inverse(mLastRotation);
        // A quaternion and its negative are the same rotation. Without the flip, a 10 degree turn
        // with w near -0.996 would be read as 350 degrees.
        if (d.w < 0) d = -d;
        const float angle = 2.0f * std::acos(std::clamp(d.w, -1.0f, 1.0f));
        const Vec3 axis(d.x, d.y, d.z);
        const float s = glm::length(axis);
        // Axis times radians per second: a turn of 0.1 rad in 0.02 s gives length 5. With almost
        // no turn the axis has no usable length, so the result is zero.
        mAngularVelocity = s > 1e-6f ? axis / s * (angle / dt) : Vec3(0);
    }
    mLastPosition = p;
    mLastRotation = q;
    mHasLast = true;
}

void Grabber::UpdateTargeting() {
    DistanceGrabbable* best = nullptr;
    if (distanceGrab && !mGrabbed) {
        const Vec3 hand = transform().position();
        const Vec3 forward = transform().forward();
        const float cosLimit = std::cos(targetingAngle * Math::Deg2Rad);
        float bestScore = -1;
        auto* vr = runtime().FindService<VrService>();
        const size_t count = vr ? vr->distanceGrabbables().size() : 0;
        for (size_t i = 0; i < count; ++i) {
            DistanceGrabbable* g = vr->distanceGrabbables()[i].get();
            if (!g || !g->isActiveAndEnabled() || g->isGrabbed()) continue;
            const Vec3 to = g->transform().position() - hand;
            const float d = glm::length(to);
            // The lower bound protects the division by d below.
            if (d > maxGrabDistance || d < 1e-5f) continue;
            const float c = glm::dot(to / d, forward);
            if (c < cosLimit) continue;
            // The smallest angle to the hand's forward wins, not the shortest distance: an object
            // at 10 degrees (0.985) beats a nearer one at 15 degrees (0.966).
            if (c > bestScore) {
                bestScore = c;
                best = g;
            }
        }
    }
    if (mTarget.get() != best) {
        if (auto* old = mTarget.get()) old->SetTargeting(false, false);
        mTarget.Reset(best);
    }
    if (best) best->SetTargeting(true, true);
}

void Grabber::MoveGrabbed() {
    Grabbable* g = mGrabbed.get();
    if (!g) return;
    const Quat q = transform().rotation();
    g->transform().SetPositionAndRotation(transform().position() + q * mOffsetPosition, q * mOffsetRotation);
}

void Grabber::Update() {
    // Velocity comes first so that a release in this frame throws with the current motion, and the
    // target is refreshed before the grip can take it. MoveGrabbed runs last, so a new grab is
    // placed in the same frame.
    TrackVelocity();
    UpdateTargeting();
    auto* vr = runtime().FindService<VrService>();
    if (vr) {
        const uint32_t grip = GripOf(controller);
        if (vr->GetDown(grip, controller)) GrabBegin();
        else if (mGrabbed && !vr->Get(grip, controller)) GrabEnd();
    }
    MoveGrabbed();
}

}  // namespace platform

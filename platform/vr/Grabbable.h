// Grabbable: an object a hand can pick up. A grab begins when a hand's grabber closes its grip
// on one of the object's grab points (colliders; the object's own colliders when none are
// set) and ends when the grip opens, handing over the hand's linear and angular velocity.
// While held, the object follows the hand. Game items derive from it and extend GrabBegin /
// GrabEnd (calling the base).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {

class Grabber;
class Collider;

class Grabbable : public Behaviour {
public:
    bool isGrabbed() const { return static_cast<bool>(mGrabbedBy); }
    Grabber* grabbedBy() const { return mGrabbedBy.get(); }
    Collider* grabbedCollider() const { return mGrabbedCollider.get(); }
    // The grab points, or when none are authored the object's own solid colliders (its
    // triggers, when it has nothing solid).
    std::vector<Collider*> grabPoints() const;

    virtual void GrabBegin(Grabber& hand, Collider& grabPoint);
    virtual void GrabEnd(const Vec3& linearVelocity, const Vec3& angularVelocity);

    bool allowOffhandGrab = true;
    bool snapPosition = false;     // held at the hand's grip point instead of where it was taken
    bool snapOrientation = false;
    std::vector<Ref<Collider>> _grabPoints;

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("allowOffhandGrab", allowOffhandGrab);
        v("snapPosition", snapPosition);
        v("snapOrientation", snapOrientation);
        v("grabPoints", _grabPoints);
    }

    void OnDisable() override;

private:
    Ref<Grabber> mGrabbedBy;
    Ref<Collider> mGrabbedCollider;
    bool mWasKinematic = false;
};

// The distance-grabbing variant: a hand may take it from afar while it is targeted.
class DistanceGrabbable : public Grabbable {
public:
    void OnEnable() override;
    void OnDisable() override;

    bool inRange() const { return mInRange; }
    bool targeted() const { return mTargeted; }
    // Set by distance grabbers each frame.
    void SetTargeting(bool inRange, bool targeted) {
        mInRange = inRange;
        mTargeted = targeted;
    }

private:
    bool mInRange = false;
    bool mTargeted = false;
};

}  // namespace platform

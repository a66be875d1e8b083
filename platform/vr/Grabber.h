// Grabber: a hand that grabs. It sits on a hand anchor with a trigger collider (its grab
// volume). When the hand's grip (hand trigger) goes down, the nearest grabbable whose grab
// point is inside the volume is taken; with distance grabbing on and nothing in reach, the
// targeted distance grabbable is. When the grip opens, the object is let go with the hand's
// velocity. The held object follows the hand every frame.
#pragma once

#include <deque>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/vr/VrTypes.h"

namespace platform {

class Grabbable;
class DistanceGrabbable;
class Collider;

class Grabber : public Behaviour {
public:
    VrController controller = VrController::RTouch;
    bool distanceGrab = false;
    float maxGrabDistance = 3.0f;   // metres, distance grabbing
    float targetingAngle = 20.0f;   // degrees around the hand's forward direction

    Grabbable* grabbedObject() const { return mGrabbed.get(); }
    DistanceGrabbable* target() const { return mTarget.get(); }
    Vec3 linearVelocity() const { return mLinearVelocity; }
    Vec3 angularVelocity() const { return mAngularVelocity; }

    // What the grip does; callable directly by scripts and tests.
    bool GrabBegin();
    void GrabEnd();
    // Lets go of the object without velocity (it was taken away).
    void ForceRelease(Grabbable& grabbable);

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("controller", controller);
        v("distanceGrab", distanceGrab);
        v("maxGrabDistance", maxGrabDistance);
        v("targetingAngle", targetingAngle);
    }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void TrackVelocity();
    void UpdateTargeting();
    void MoveGrabbed();

    std::vector<Ref<Collider>> mInside;
    Ref<Grabbable> mGrabbed;
    Ref<DistanceGrabbable> mTarget;
    Vec3 mOffsetPosition{0};
    Quat mOffsetRotation{1, 0, 0, 0};
    Vec3 mLastPosition{0};
    Quat mLastRotation{1, 0, 0, 0};
    bool mHasLast = false;
    Vec3 mLinearVelocity{0}, mAngularVelocity{0};
};

}  // namespace platform

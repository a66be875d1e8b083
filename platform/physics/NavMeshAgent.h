// NavMeshAgent: moves its object towards a destination at a speed, each frame, in a straight
// line on the ground plane (no path finding). Stops within stoppingDistance.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;
    float angularSpeed = 120.0f;  // degrees per second, turning to face the way
    float stoppingDistance = 0.0f;
    bool isStopped = false;
    bool updateRotation = true;

    bool SetDestination(const Vec3& target);
    const Vec3& destination() const { return mDestination; }
    bool hasPath() const { return mHasPath; }
    float remainingDistance() const;
    void ResetPath() { mHasPath = false; }
    // Moves there at once.
    void Warp(const Vec3& position);

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("speed", speed);
        v("angularSpeed", angularSpeed);
        v("stoppingDistance", stoppingDistance);
        v("updateRotation", updateRotation);
    }
    void Update() override;

private:
    Vec3 mDestination{0};
    bool mHasPath = false;
};

}  // namespace platform

/*
 * Walks its object straight towards a stored destination each frame, changing only X and Z, and
 * turns it to face the way. Arrival does not clear the path, so movement resumes if the object is
 * pushed away.
 */
#include "platform/physics/NavMeshAgent.h"

#include "platform/content/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

CABIN_REGISTER_COMPONENT_AS(platform::NavMeshAgent, "NavMeshAgent");

namespace platform {

bool NavMeshAgent::SetDestination(const Vec3& target) {
    // A NaN or infinite target is refused and the previous destination stays in force.
    if (!Math::IsFinite(target)) return false;
    mDestination = target;
    mHasPath = true;
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (!mHasPath) return 0;
    Vec3 d = mDestination - transform().position();
    d.y = 0;
    return glm::length(d);
}

void NavMeshAgent::Warp(const Vec3& position) {
    transform().SetPosition(position);
}

void NavMeshAgent::Update() {
    if (!mHasPath || isStopped) return;
    const Vec3 p = transform().position();
    Vec3 to = mDestination - p;
    to.y = 0;
    const float d = glm::length(to);
    // The small floor also keeps the division by d below away from zero.
    if (d <= std::max(stoppingDistance, 1e-4f)) return;
    // Never steps past the stopping distance: speed 3.5 over 0.02 s is 0.07, but with 0.05 left it
    // moves 0.05.
    const float step = std::min(speed * Time::deltaTime(), d - stoppingDistance);
    const Vec3 dir = to / d;
    transform().SetPosition(p + dir * step);
    if (updateRotation) {
        const Quat want = Math::LookRotation(dir);
        const Quat have = transform().rotation();
        const float angle = Math::Angle(have, want);
        const float maxTurn = angularSpeed * Time::deltaTime();
        // Turns by a fraction of the angle: 2.4 of 90 degrees is a slerp factor of about 0.027.
        // Tiny angles snap, which avoids dividing by nearly zero.
        transform().SetRotation(angle <= maxTurn || angle < 1e-3f ? want : glm::slerp(have, want, maxTurn / angle));
    }
}

}  // namespace platform

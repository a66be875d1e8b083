/*
 * Records an item's starting pose and brings it back there after release when _SnapBackPosition is
 * set. GrabEnd starts the SnapBack routine, which moves the item over several frames in world
 * space.
 */
#include "world/items/DistanceGrabbableBase.h"

#include "platform/content/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "world/items/Glide.h"

CABIN_REGISTER_COMPONENT_AS(TelvoStudios::ItemSystem::DistanceGrabbableBase, "DistanceGrabbableBase");

namespace TelvoStudios::ItemSystem {

using platform::Quat;
using platform::Vec3;

void DistanceGrabbableBase::Start() {
    if (!_SnapBackPosition) return;
    mStartPosition = transform().position();
    mStartRotation = transform().rotation();
}

void DistanceGrabbableBase::GrabEnd(const Vec3& linearVelocity, const Vec3& angularVelocity) {
    platform::DistanceGrabbable::GrabEnd(linearVelocity, angularVelocity);
    if (!_SnapBackPosition) return;
    // A glide still running is stopped first, so that two do not move the item at once.
    StopRoutine(mSnapBack);
    mSnapBack = StartRoutine(SnapBack());
}

platform::Routine DistanceGrabbableBase::SnapBack() {
    platform::Transform& t = transform();
    const float distance = glm::length(mStartPosition - t.position());
    const float angle = platform::Math::Angle(t.rotation(), mStartRotation);
    for (float elapsed = 0; elapsed < cSnapBackSeconds;) {
        const float dt = platform::Time::deltaTime();
        // The step is a share of the starting distance, which keeps the speed even: from 0.6 away,
        // a frame of 0.03 s moves 0.06.
        t.SetPosition(MoveTowards(t.position(), mStartPosition, distance * dt / cSnapBackSeconds));
        t.SetRotation(RotateTowards(t.rotation(), mStartRotation, angle * dt / cSnapBackSeconds));
        elapsed += dt;
        co_await platform::NextFrame();
    }
    // Lands exactly on the start pose, whatever the frame times added up to.
    t.SetPositionAndRotation(mStartPosition, mStartRotation);
    mSnapBack = 0;
}

}  // namespace TelvoStudios::ItemSystem

/*
 * Start records the object's offset from the rig and its render bounds once, then calls Refresh,
 * which fits that offset into the rectangle around the headset's boundary points. Refresh runs
 * again on each TrackingChanged. It clamps the recorded offset, not the current position, so a
 * spell in a small area does not shift the object for good.
 */
#include "world/ambience/BoundsLockedObject.h"

#include <algorithm>

#include "platform/content/Registry.h"
#include "platform/render/Renderer.h"
#include "platform/vr/VrService.h"

CABIN_REGISTER_COMPONENT(BoundsLockedObject);

using platform::Vec3;

void BoundsLockedObject::Start() {
    if (m_enforcer) mTrackingChanged = m_enforcer->TrackingChanged.Add([this] { Refresh(); });
    const Vec3 origin = m_playerOrigin ? m_playerOrigin->position() : Vec3{0, 0, 0};
    m_initialOffset = transform().position() - origin;
    if (auto* renderer = GetComponent<platform::Renderer>()) m_bounds = renderer->bounds();
    Refresh();
}

void BoundsLockedObject::Refresh() {
    platform::VrService& vr = platform::Vr::Service();
    if (!vr.boundaryConfigured()) return;
    const platform::Quat turn = m_enforcer ? m_enforcer->orientToOriginalForward : platform::Math::Identity();
    // The limits start crossed so that the first point replaces them. With no points they stay
    // crossed and the middle comes out as 0 on both axes.
    float minX = 10000, maxX = -10000, minZ = 10000, maxZ = -10000;
    for (const Vec3& raw : vr.boundaryPoints()) {
        const Vec3 p = turn * raw;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    // Moving each limit in by half the object's size keeps its edges inside, not just its centre:
    // limits of -2 and 2 with a half width of 0.5 become -1.5 and 1.5.
    if (m_bounds) {
        const Vec3 half = m_bounds->extents;
        minX += half.x;
        maxX -= half.x;
        minZ += half.z;
        maxZ -= half.z;
    }
    // An area smaller than the object: keep it at the area's middle rather than past an edge.
    const float x = minX <= maxX ? std::clamp(m_initialOffset.x, minX, maxX) : (minX + maxX) / 2;
    // std::clamp is undefined when its low bound exceeds its high one, so crossed limits must take
    // the other branch.
    const float z = minZ <= maxZ ? std::clamp(m_initialOffset.z, minZ, maxZ) : (minZ + maxZ) / 2;
    Vec3 p{x, transform().position().y, z};
    if (m_enforcer && m_enforcer->AllowRecenter) p = glm::inverse(turn) * p;
    transform().SetPosition(p);
}

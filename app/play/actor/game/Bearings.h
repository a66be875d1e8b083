// What the game's parts of the VR autopilot share: where the player's eyes and hands are in the
// rig, and the floor plan's flat geometry (heights dropped, headings in degrees about the
// vertical, 0 along +Z).
#pragma once

#include <cmath>

#include "platform/core/Math.h"

namespace cabin::play::actor {

inline constexpr const char* kHead = "VRBody/VRRig/TrackingSpace/CenterEyeAnchor";
inline constexpr const char* kRightHand = "VRBody/VRRig/TrackingSpace/RightHandAnchor";
inline constexpr const char* kLeftHand = "VRBody/VRRig/TrackingSpace/LeftHandAnchor";
inline constexpr float cDoorStandOff = 0.65f;  // where one stands to work a door

inline platform::Vec3 Flat(platform::Vec3 v) { return {v.x, 0, v.z}; }

inline float HeadingTo(const platform::Vec3& from, const platform::Vec3& to) {
    const platform::Vec3 d = to - from;
    return std::atan2(d.x, d.z) * 57.29578f;
}

}  // namespace cabin::play::actor

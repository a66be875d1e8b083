// XrFrame: one display frame of the VR page, as the page sends it, read into the headset's
// terms. The page speaks WebXR: poses in its floor-level reference space (right-handed, -Z
// ahead), each controller's grip and target-ray poses, and its gamepad in the standard XR
// mapping (buttons: 0 trigger, 1 squeeze, 3 thumbstick press, 4 A/X, 5 B/Y; axes 2, 3 the
// thumbstick, -y pushed ahead). The headset is left-handed (+Z ahead), with raw buttons.
//
//   {"t":"xr", "focus":true, "head":[x,y,z, qx,qy,qz,qw],
//    "left":{"grip":[7 numbers], "aim":[7 numbers], "buttons":[values 0..1], "axes":[-1..1]},
//    "right":{...}, "bounds":[x0,z0, x1,z1, ...] (when the play area changed; [] for none),
//    "recenter":true (once, when the person asked)}
//
// The hand anchor is the grip's place turned as the target ray points; the aim is the ray.
// A controller the page does not track keeps its last pose and holds nothing. Anything out of
// range (a non-finite number, a pose kilometres away, too many points) fails the whole frame.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/vr/VrTypes.h"

namespace cabin::web {

// How far from the play area's origin a tracked pose may be, in metres.
inline constexpr float cMostTrackedMetres = 50.0f;
inline constexpr size_t cMostBoundaryPoints = 64;

// Reads `message` over `frame` (the previous frame, for what the page leaves out). False with
// `error` naming the field when the frame is malformed; `frame` is then unchanged.
bool ReadXrFrame(const nlohmann::json& message, platform::VrFrameInput& frame, std::string& error);

// The other way: a headset frame as the page would send it (what ReadXrFrame reads back as the
// same poses and buttons). An autopilot's hands are played into a page's headset from it. The
// menu button goes out as the left stick's press, the only way a browser passes it on.
nlohmann::json WriteXrFrame(const platform::VrFrameInput& frame);

// A WebXR pose [x,y,z, qx,qy,qz,qw] as the headset's pose, and back.
platform::Pose FromWebXr(const float (&p)[7]);
nlohmann::json ToWebXr(const platform::Pose& pose);

}  // namespace cabin::web

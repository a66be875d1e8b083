// PageRequests: one live-channel message of a page, read into what it asks of the device.
// Reading checks the message alone (its shape, sizes and ranges); whether the screen shows the
// widget it names is for the device to judge. Anything that fails to read is dropped.
//
// The Director's page:
//   {"t":"tap"|"press", "path":P}
//   {"t":"release", "path":P, "held":SECONDS, "click":BOOL}   held: 0..30, anything else 0 or clamped
//   {"t":"type", "path":P, "text":T}                        T: printable, at most 256 bytes
//   {"t":"scroll", "path":P, "dx":PX, "dy":PX}               each clamped to ±4000, non-finite 0
// The VR page: {"t":"tap", "path":P}, or an "xr" frame (XrFrame.h). P is at most 512 bytes.
#pragma once

#include <string>
#include <string_view>

#include "platform/vr/VrTypes.h"

namespace cabin::web {

inline constexpr size_t cMostPathBytes = 512;
inline constexpr size_t cMostTypedBytes = 256;
inline constexpr float cMostScrollPixels = 4000;
inline constexpr double cMostHeldSeconds = 30;

struct DirectorRequest {
    enum class Kind { Tap, Press, Release, Type, Scroll };
    Kind kind = Kind::Tap;
    std::string path;
    double held = 0;     // release: how long the page held the button
    bool click = false;  // release: the lift completes a click
    std::string text;    // type
    float dx = 0, dy = 0;  // scroll
};

// False for a message that asks nothing the Director's screen takes.
bool ReadDirectorRequest(std::string_view message, DirectorRequest& request);

struct VrRequest {
    enum class Kind { None, Tap, Frame, BadFrame };
    Kind kind = Kind::None;
    std::string path;   // Tap
    std::string error;  // BadFrame: the field that failed
};

// A tap, or an "xr" frame read over `frame` (the previous one; unchanged unless Kind::Frame).
VrRequest ReadVrRequest(std::string_view message, platform::VrFrameInput& frame);

}  // namespace cabin::web

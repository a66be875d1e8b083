// The live-channel messages of the Director's and the VR page, read as the device reads them.
// What reads must be within the bounds the device relies on; what fails must change nothing.
#include <cmath>
#include <cstring>
#include <string_view>

#include "app/web/PageRequests.h"
#include "app/web/XrFrame.h"
#include "fuzz/FuzzTargets.h"
#include "platform/net/WireLimits.h"

namespace cabin::fuzz {
namespace {

// A view, not a copy: it has no terminating zero and is valid only as long as the input bytes are.
std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// A trap rather than an assert, so the check also holds in builds that define NDEBUG and a broken
// bound ends the process, which a fuzzing engine reports as a crash.
void Check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

void DirectorPageMessage(const uint8_t* data, size_t size) {
    web::DirectorRequest request;
    // A refused message is a good outcome; the bounds below apply to accepted ones.
    if (!web::ReadDirectorRequest(Text(data, size), request)) return;
    Check(request.path.size() <= web::cMostPathBytes);
    Check(std::isfinite(request.held) && request.held >= 0 && request.held <= web::cMostHeldSeconds);
    // A NaN fails these comparisons too, so scroll distances need no separate finiteness check.
    Check(std::fabs(request.dx) <= web::cMostScrollPixels && std::fabs(request.dy) <= web::cMostScrollPixels);
    if (request.kind == web::DirectorRequest::Kind::Type)
        Check(request.text.size() <= web::cMostTypedBytes && platform::net::IsPrintableName(request.text));
}

namespace {

// Positions must be finite and within the limit on each axis; rotations need only be finite, so
// their length is not checked.
bool FinitePose(const platform::Pose& p, float most) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(p.position[i]) || std::fabs(p.position[i]) > most) return false;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(p.rotation[i])) return false;
    return true;
}

// Poses are compared by their bytes: a NaN equals the same NaN, and 0 differs from -0, so even a
// rewrite that ordinary comparison would miss is seen.
bool SameFrame(const platform::VrFrameInput& a, const platform::VrFrameInput& b) {
    auto same = [](const platform::Pose& x, const platform::Pose& y) {
        return std::memcmp(&x.position, &y.position, sizeof x.position) == 0 &&
               std::memcmp(&x.rotation, &y.rotation, sizeof x.rotation) == 0;
    };
    return same(a.head, b.head) && same(a.leftHand, b.leftHand) && same(a.rightHand, b.rightHand) &&
           same(a.leftAim, b.leftAim) && same(a.rightAim, b.rightAim) && a.buttons == b.buttons &&
           a.inputFocus == b.inputFocus && a.recenter == b.recenter && a.aimTracked == b.aimTracked &&
           a.boundaryChanged == b.boundaryChanged && a.boundary.size() == b.boundary.size();
}

}  // namespace

void VrPageMessage(const uint8_t* data, size_t size) {
    // The frame starts with values unlike an empty one, so a reader that clears or half fills it
    // before failing is caught. If a refused message emptied the boundary, its size would be 0
    // against 3 in the copy.
    platform::VrFrameInput frame;
    frame.buttons = 5;
    frame.boundary = {{1, 0, 1}, {-1, 0, 1}, {0, 0, -1}};
    const platform::VrFrameInput before = frame;
    const web::VrRequest request = web::ReadVrRequest(Text(data, size), frame);
    // Anything but a complete frame must leave the device's last input as it was.
    if (request.kind != web::VrRequest::Kind::Frame) Check(SameFrame(frame, before));
    if (request.kind == web::VrRequest::Kind::Tap) Check(request.path.size() <= web::cMostPathBytes);
    if (request.kind == web::VrRequest::Kind::BadFrame) Check(!request.error.empty());
    if (request.kind != web::VrRequest::Kind::Frame) return;
    // A pose the page sent is within the tracked space; a hand's rotation may be its aim's.
    const float most = web::cMostTrackedMetres * 1.001f;
    // The limit carries a thousandth of slack for float rounding: a limit of 50 metres would let
    // 50.05 pass.
    for (const platform::Pose* p : {&frame.head, &frame.leftHand, &frame.rightHand, &frame.leftAim, &frame.rightAim})
        Check(FinitePose(*p, most));
    Check(frame.boundary.size() <= web::cMostBoundaryPoints);
    // Boundary points lie on the floor plane, so y must be exactly 0; NaN coordinates fail here as
    // well.
    for (const platform::Vec3& v : frame.boundary) Check(std::fabs(v.x) <= most && std::fabs(v.z) <= most && v.y == 0);
}

}  // namespace cabin::fuzz

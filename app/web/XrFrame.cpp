/*
 * Turns a page's JSON frame into the headset's input and converts poses between the two coordinate
 * systems. A frame is checked and built on a copy of the previous one, field by field, with the
 * left hand read before the right. Both hands add their held buttons to one shared mask, which
 * starts each frame empty. The copy replaces the caller's frame only after every field has passed,
 * so a failure part way leaves the old input whole.
 */
#include "app/web/XrFrame.h"

#include <cmath>
#include <limits>

namespace cabin::web {

using nlohmann::json;
using platform::Pose;
using platform::Vec3;

namespace {

constexpr float cPressed = 0.5f;  // a trigger pulled past half way counts as pressed
constexpr size_t cMostButtons = 8, cMostAxes = 4;

// Demands exactly `count` numbers. On failure `out` may already be partly written, so callers pass
// scratch storage and copy from it only on success.
bool Numbers(const json& j, size_t count, float* out) {
    if (!j.is_array() || j.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!j[i].is_number()) return false;
        const double v = j[i].get<double>();
        // Past a float's range the conversion itself is undefined.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
        out[i] = static_cast<float>(v);
    }
    return true;
}

bool ReadPose(const json& j, Pose& pose) {
    float p[7];
    if (!Numbers(j, 7, p)) return false;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(p[i]) > cMostTrackedMetres) return false;
    // Small drift from unit length is accepted, because FromWebXr normalizes. A zero quaternion is
    // refused here, before that division, and components so large that their squares overflow give
    // infinity and fail the upper limit.
    const float length = std::sqrt(p[3] * p[3] + p[4] * p[4] + p[5] * p[5] + p[6] * p[6]);
    if (length < 0.5f || length > 2.0f) return false;
    pose = FromWebXr(p);
    return true;
}

// The raw button bits one controller can set, so that ReadHand serves both sides with the same
// code.
struct HandButtons {
    uint32_t trigger, squeeze, stick, lower, upper, up, down, left, right;
};

constexpr HandButtons cLeft{platform::LIndexTrigger,   platform::LHandTrigger,    platform::LThumbstick | platform::ButtonStart,
                            platform::ButtonX,          platform::ButtonY,         platform::LThumbstickUp,
                            platform::LThumbstickDown,  platform::LThumbstickLeft, platform::LThumbstickRight};
constexpr HandButtons cRight{platform::RIndexTrigger,  platform::RHandTrigger,    platform::RThumbstick,
                             platform::ButtonA,         platform::ButtonB,         platform::RThumbstickUp,
                             platform::RThumbstickDown, platform::RThumbstickLeft, platform::RThumbstickRight};

// `grip` is the hand anchor's pose. The left controller has no menu button a browser passes
// on: its stick press opens the menu.
bool ReadHand(const json& j, const HandButtons& map, Pose& grip, Pose& aim, uint32_t& buttons, std::string& error,
              const char* side) {
    auto fail = [&](const char* what) {
        error = std::string(side) + "." + what;
        return false;
    };
    // Without this check a non-object would pass as a hand with every field left out, since find
    // on it returns end().
    if (!j.is_object()) return fail("(not an object)");
    // Work on copies: a bad field further down must not leave the caller's poses half updated.
    Pose g = grip, a = aim;
    if (auto it = j.find("grip"); it != j.end() && !ReadPose(*it, g)) return fail("grip");
    const auto aimed = j.find("aim");
    if (aimed != j.end() && !ReadPose(*aimed, a)) return fail("aim");
    // The hand anchor is where the controller is held, turned the way it points (as a
    // headset's own SDK reports a controller): a torch in it shines along the ray.
    if (aimed != j.end()) g.rotation = a.rotation;
    uint32_t held = 0;
    if (auto it = j.find("buttons"); it != j.end()) {
        // The size limit comes first because Numbers is then told the array's own length and would
        // write past `v`.
        if (!it->is_array() || it->size() > cMostButtons) return fail("buttons");
        float v[cMostButtons] = {};
        if (!Numbers(*it, it->size(), v)) return fail("buttons");
        // Indexed by the gamepad's button number. Index 2 maps to no bit, and entries 6 and 7 are
        // range-checked but otherwise ignored.
        const uint32_t byIndex[] = {map.trigger, map.squeeze, 0, map.stick, map.lower, map.upper};
        for (size_t i = 0; i < it->size(); ++i) {
            if (v[i] < 0 || v[i] > 1) return fail("buttons");
            if (i < std::size(byIndex) && v[i] >= cPressed) held |= byIndex[i];
        }
    }
    if (auto it = j.find("axes"); it != j.end()) {
        if (!it->is_array() || it->size() > cMostAxes) return fail("axes");
        float v[cMostAxes] = {};
        if (!Numbers(*it, it->size(), v)) return fail("axes");
        for (size_t i = 0; i < it->size(); ++i)
            if (v[i] < -1 || v[i] > 1) return fail("axes");
        // The thumbstick is axes 2 and 3; a gamepad without a touchpad may give it as 0 and 1.
        const size_t x = it->size() >= 4 ? 2 : 0;
        // Four axes read the stick from 2 and 3, two or three axes from 0 and 1; fewer than two
        // give no direction. For example, [0, 0, 0.7, -0.6] holds both right and up.
        if (it->size() >= x + 2) {
            if (v[x] <= -cPressed) held |= map.left;
            if (v[x] >= cPressed) held |= map.right;
            if (v[x + 1] <= -cPressed) held |= map.up;
            if (v[x + 1] >= cPressed) held |= map.down;
        }
    }
    grip = g;
    aim = a;
    // Added with OR, as the mask may already carry the other hand's buttons.
    buttons |= held;
    return true;
}

}  // namespace

// The caller must pass a quaternion of nonzero length. The array is ordered x, y, z, w, while the
// Quat constructor takes w first.
Pose FromWebXr(const float (&p)[7]) {
    // Mirroring Z turns the right-handed space into the left-handed one: a rotation keeps its
    // Z part and negates its X and Y parts.
    const platform::Quat q = glm::normalize(platform::Quat(p[6], -p[3], -p[4], p[5]));
    return Pose{Vec3(p[0], p[1], -p[2]), q};
}

// Mirroring twice restores the original, so the same sign changes serve both directions: a
// position (1, 2, 3) goes out as 1, 2, -3.
json ToWebXr(const Pose& pose) {
    const auto& q = pose.rotation;
    return json::array({pose.position.x, pose.position.y, -pose.position.z, -q.x, -q.y, q.z, q.w});
}

bool ReadXrFrame(const json& message, platform::VrFrameInput& frame, std::string& error) {
    if (!message.is_object()) {
        error = "(not an object)";
        return false;
    }
    platform::VrFrameInput next = frame;
    // Buttons and the two one-time flags describe this frame alone, so they are cleared rather
    // than inherited; poses, focus and boundary carry over when left out.
    next.buttons = 0;
    next.recenter = false;
    next.boundaryChanged = false;
    if (auto it = message.find("focus"); it != message.end()) {
        if (!it->is_boolean()) return error = "focus", false;
        next.inputFocus = it->get<bool>();
    }
    if (auto it = message.find("head"); it != message.end() && !ReadPose(*it, next.head)) return error = "head", false;
    // With no tracked aim in the previous frame, its aim poses are replaced by the hand poses,
    // which then stand for any hand that sends no aim.
    if (!next.aimTracked) {
        next.leftAim = next.leftHand;
        next.rightAim = next.rightHand;
    }
    if (auto it = message.find("left"); it != message.end())
        if (!ReadHand(*it, cLeft, next.leftHand, next.leftAim, next.buttons, error, "left")) return false;
    if (auto it = message.find("right"); it != message.end())
        if (!ReadHand(*it, cRight, next.rightHand, next.rightAim, next.buttons, error, "right")) return false;
    next.aimTracked = true;
    if (auto it = message.find("bounds"); it != message.end()) {
        // The array is flat, two numbers to a point, so its length must be even and at most twice
        // the point limit.
        if (!it->is_array() || it->size() % 2 != 0 || it->size() > 2 * cMostBoundaryPoints) return error = "bounds", false;
        std::vector<float> xz(it->size());
        if (!Numbers(*it, it->size(), xz.data())) return error = "bounds", false;
        next.boundary.clear();
        for (size_t i = 0; i + 1 < xz.size(); i += 2) {
            if (std::fabs(xz[i]) > cMostTrackedMetres || std::fabs(xz[i + 1]) > cMostTrackedMetres)
                return error = "bounds", false;
            // Points lie on the floor, with Z mirrored as in the poses: the pair 1, 2 becomes (1,
            // 0, -2).
            next.boundary.push_back(Vec3(xz[i], 0, -xz[i + 1]));
        }
        next.boundaryChanged = true;
        // Fewer than three points enclose no area. An empty array therefore clears the boundary
        // and still reports a change.
        next.boundaryConfigured = next.boundary.size() >= 3;
    }
    if (auto it = message.find("recenter"); it != message.end()) {
        if (!it->is_boolean()) return error = "recenter", false;
        next.recenter = it->get<bool>();
    }
    frame = std::move(next);
    return true;
}

}  // namespace cabin::web

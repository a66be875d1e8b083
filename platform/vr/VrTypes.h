// Shared VR types: raw controller buttons (bit flags, so a map entry may name several), the
// controllers, a tracked pose and what a driver reports for one frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/EnumNames.h"
#include "platform/core/Math.h"

namespace platform {

enum RawButton : uint32_t {
    ButtonNone = 0,
    ButtonA = 1u << 0,
    ButtonB = 1u << 1,
    ButtonX = 1u << 2,
    ButtonY = 1u << 3,
    ButtonStart = 1u << 4,
    LIndexTrigger = 1u << 5,
    RIndexTrigger = 1u << 6,
    LHandTrigger = 1u << 7,
    RHandTrigger = 1u << 8,
    LThumbstickUp = 1u << 9,
    LThumbstickDown = 1u << 10,
    LThumbstickLeft = 1u << 11,
    LThumbstickRight = 1u << 12,
    RThumbstickUp = 1u << 13,
    RThumbstickDown = 1u << 14,
    RThumbstickLeft = 1u << 15,
    RThumbstickRight = 1u << 16,
    LThumbstick = 1u << 17,  // stick clicks
    RThumbstick = 1u << 18,
};

// Buttons by name ("A", "RIndexTrigger"); 0 for an unknown name.
uint32_t RawButtonFromName(const std::string& name);
std::string RawButtonNames(uint32_t buttons);

enum class VrController : uint8_t { None = 0, LTouch = 1, RTouch = 2, Touch = 3, Active = 4 };
// The raw buttons that belong to a controller.
uint32_t ButtonsOf(VrController controller);

struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

enum class KeyCode : uint16_t;

// One frame of the headset as a driver reports it. Poses are in the rig's tracking space.
// The hands are the controllers as held (the anchors' poses); the aims are where each
// controller's pointing ray starts and goes, for drivers that track it apart (a page's WebXR).
struct VrFrameInput {
    Pose head{{0, 1.7f, 0}, {1, 0, 0, 0}};
    Pose leftHand{{-0.2f, 1.1f, 0.2f}, {1, 0, 0, 0}};
    Pose rightHand{{0.2f, 1.1f, 0.2f}, {1, 0, 0, 0}};
    bool aimTracked = false;  // without it, each aim is its hand
    Pose leftAim, rightAim;
    uint32_t buttons = 0;
    bool inputFocus = true;
    bool recenter = false;           // the person asked for a recentre this frame
    std::vector<KeyCode> keys;       // keyboard keys held
    // A play area set up (or taken away) this frame: the headset takes it as its boundary.
    bool boundaryChanged = false;
    bool boundaryConfigured = false;
    std::vector<Vec3> boundary;  // on the floor, in tracking space
};

struct Vibration {
    float frequency = 0;
    float amplitude = 0;
};

}  // namespace platform

CABIN_ENUM_NAMES(platform::VrController, {platform::VrController::None, "None"},
                 {platform::VrController::LTouch, "LTouch"}, {platform::VrController::RTouch, "RTouch"},
                 {platform::VrController::Touch, "Touch"}, {platform::VrController::Active, "Active"});

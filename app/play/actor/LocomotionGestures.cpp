/*
 * Turns a call for a way of moving into hand poses and held buttons on the scripted driver. A call
 * presses the buttons, sets a phase and returns; Frame() then has to run once per frame to swing
 * the arms, let the buttons go and bring the phase back to Idle. One phase serves them all, so a
 * new call takes the place of the one under way. World headings lose RigYaw() on their way to the
 * driver, whose poses are raw.
 */
#include "app/play/actor/LocomotionGestures.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"

namespace cabin::play::actor {

namespace {
constexpr float cSwingAmplitude = 0.15f;  // metres each way
constexpr float cSwingHertz = 1.4f;
constexpr double cAimSeconds = 0.6;  // a person's aim before letting go
constexpr int cPressFrames = 6;     // a button held for a moment
// Where the hands hang, from the eyes.
const platform::Vec3 cLeftRest{-0.2f, -0.5f, 0.2f};
const platform::Vec3 cRightRest{0.2f, -0.5f, 0.2f};
}  // namespace

// Degrees to take off a world heading to get the driver's own: with the rig at 90 and an origin
// that a recentre turned by 30, the answer is 60. Without a rig it is 0.
float LocomotionGestures::RigYaw() const {
    platform::Runtime::Scope scope(mDevice);
    auto* vr = mDevice.FindService<platform::VrService>();
    platform::CameraRig* rig = vr ? vr->rig() : nullptr;
    if (!rig || !rig->trackingSpace()) return 0.0f;
    // The driver's poses are raw: a recentre turned the headset's space by the head's yaw then.
    const platform::Vec3 forward = vr->origin().rotation * platform::Vec3(0, 0, 1);
    return rig->trackingSpace()->eulerAngles().y - std::atan2(forward.x, forward.z) * 57.29578f;
}

void LocomotionGestures::Walk(float worldYaw, double seconds) {
    mPhase = Phase::Walking;
    mYaw = worldYaw;
    // A further call while walking only moves the heading and the deadline, and the arms swing on
    // without a break; 0 seconds ends the walk at the next Frame().
    mUntil = mDevice.time().time + seconds;
    mDriver.Press(platform::LIndexTrigger | platform::RIndexTrigger);
}

void LocomotionGestures::Teleport(float metres) { Aim(0, metres); }

void LocomotionGestures::TeleportTowards(const platform::Vec3& worldPoint, float shortOf, float atMost) {
    platform::Vec3 head{0};
    {
        platform::Runtime::Scope scope(mDevice);
        auto* vr = mDevice.FindService<platform::VrService>();
        platform::CameraRig* rig = vr ? vr->rig() : nullptr;
        if (rig && rig->centerEyeAnchor()) head = rig->centerEyeAnchor()->position();
    }
    const platform::Vec3 flat{worldPoint.x - head.x, 0, worldPoint.z - head.z};
    // With the point 3 m off and 1 m to spare the aim is 2 m ahead; at 1.2 m off, 0.2 is raised to
    // 0.5. The upper bound stays at 0.5 or more because std::clamp needs its bounds in order.
    Aim(HeadingTo(head, worldPoint) - RigYaw(), std::clamp(glm::length(flat) - shortOf, 0.5f, std::max(0.5f, atMost)));
}

float LocomotionGestures::HeadingTo(const platform::Vec3& from, const platform::Vec3& to) {
    return std::atan2(to.x - from.x, to.z - from.z) * 57.29578f;
}

void LocomotionGestures::Aim(float yaw, float metres) {
    // The hand points down at the floor `metres` ahead, from where it hangs.
    const float handHeight = std::max(0.3f, mDriver.state.head.position.y + cRightRest.y);
    // With the head at 1.6 m the hand hangs at 1.1 m, so an aim 2 m ahead tips it about 29 degrees
    // down.
    const float pitch = std::atan2(handHeight, metres) * 57.29578f;
    mDriver.state.rightHand.rotation = platform::Math::Euler(pitch, yaw, 0);
    mDriver.Press(platform::RThumbstickUp);
    mPhase = Phase::Aiming;
    mUntil = mDevice.time().time + cAimSeconds;
}

void LocomotionGestures::Turn(bool right) { Press(right ? platform::RThumbstickRight : platform::RThumbstickLeft); }
void LocomotionGestures::SwitchMovement() { Press(platform::ButtonB); }
void LocomotionGestures::PressMenu() { Press(platform::ButtonStart); }

void LocomotionGestures::Press(uint32_t buttons) {
    mButtons = buttons;
    mDriver.Press(buttons);
    mPhase = Phase::Pressing;
    mFrames = cPressFrames;
}

void LocomotionGestures::RestHands() {
    const platform::Vec3 head = mDriver.state.head.position;
    mDriver.state.leftHand.position = head + cLeftRest;
    mDriver.state.rightHand.position = head + cRightRest;
    mDriver.state.leftHand.rotation = mDriver.state.rightHand.rotation = platform::Math::Identity();
}

void LocomotionGestures::Frame() {
    const double now = mDevice.time().time;
    switch (mPhase) {
        case Phase::Idle: return;
        case Phase::Walking: {
            if (now >= mUntil) {
                mDriver.Release(platform::LIndexTrigger | platform::RIndexTrigger);
                RestHands();
                mPhase = Phase::Idle;
                return;
            }
            // Hands swing forward and back in opposite phase; they point where the player goes.
            mSwingTime += mDevice.time().deltaTime;
            const float z = cSwingAmplitude * static_cast<float>(std::sin(mSwingTime * 2.0 * M_PI * cSwingHertz));
            const platform::Vec3 head = mDriver.state.head.position;
            mDriver.state.leftHand.position = head + cLeftRest + platform::Vec3(0, 0, z);
            mDriver.state.rightHand.position = head + cRightRest - platform::Vec3(0, 0, z);
            // Worked out afresh each frame, since the rig may turn during the walk.
            const platform::Quat heading = platform::Math::Euler(0, mYaw - RigYaw(), 0);
            mDriver.state.leftHand.rotation = mDriver.state.rightHand.rotation = heading;
            return;
        }
        case Phase::Aiming:
            if (now < mUntil) return;
            mDriver.Release(platform::RThumbstickUp);
            mPhase = Phase::Releasing;
            // The hand keeps its aim for six more frames after the stick is let go; resting it at
            // once would turn it away while the release is still being read.
            mFrames = cPressFrames;
            return;
        case Phase::Releasing:
            if (--mFrames > 0) return;
            RestHands();
            mPhase = Phase::Idle;
            return;
        case Phase::Pressing:
            if (--mFrames > 0) return;
            mDriver.Release(mButtons);
            // A few frames with nothing held, so that a second press of the same button counts as
            // a new one.
            mPhase = Phase::Letting;
            mFrames = cPressFrames;
            return;
        case Phase::Letting:
            if (--mFrames > 0) return;
            mPhase = Phase::Idle;
            return;
    }
}

}  // namespace cabin::play::actor

// The VR player's ways of moving, as hand movements and buttons on the headset: walking by
// holding a trigger and swinging the arms, aiming and letting go of a teleport, turning on the
// right stick, switching the movement type. Each gesture writes the driver's state once per
// frame (Frame()); a person's pace, never a call into game code.
#pragma once

#include <functional>

#include "platform/core/Math.h"

namespace platform {
class Runtime;
class ScriptedVrDriver;
}  // namespace platform

namespace cabin::play::actor {

class LocomotionGestures {
public:
    LocomotionGestures(platform::Runtime& device, platform::ScriptedVrDriver& driver) : mDevice(device), mDriver(driver) {}

    // Jog towards a heading (degrees about the vertical, in the world) for `seconds`.
    void Walk(float worldYaw, double seconds);
    // Aim the right hand at the floor `metres` ahead, push the stick forward, let go.
    void Teleport(float metres = 2.0f);
    // The same, aimed at the floor `shortOf` metres short of a world point, at most `atMost`
    // metres ahead (and at least half a metre).
    void TeleportTowards(const platform::Vec3& worldPoint, float shortOf = 1.0f, float atMost = 10.0f);
    // The heading (degrees about the vertical, in the world) from one world point to another.
    static float HeadingTo(const platform::Vec3& from, const platform::Vec3& to);
    // One press of the right stick to the left or right.
    void Turn(bool right);
    // B: switch between walking and teleporting.
    void SwitchMovement();
    // Start: open or close the menu panel on the hand.
    void PressMenu();

    bool Busy() const { return mPhase != Phase::Idle; }
    // Once per frame, after the device's step.
    void Frame();

private:
    enum class Phase { Idle, Walking, Aiming, Releasing, Pressing, Letting };

    void Press(uint32_t buttons);
    void RestHands();
    // The world yaw of the driver's raw forward (the rig's, less what a recentre turned).
    float RigYaw() const;
    void Aim(float yaw, float metres);

    platform::Runtime& mDevice;
    platform::ScriptedVrDriver& mDriver;
    Phase mPhase = Phase::Idle;
    double mUntil = 0;
    double mSwingTime = 0;
    float mYaw = 0;
    uint32_t mButtons = 0;
    int mFrames = 0;
};

}  // namespace cabin::play::actor

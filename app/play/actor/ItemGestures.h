// The VR player's hands with things, as a person in a headset moves them: stepping up to
// something in the play space, reaching out and closing the grip on it, holding what the hand
// has and pointing it somewhere, opening the grip, and the inventory button. Each gesture
// writes the driver's state once per frame (Frame()); a person's pace, never a call into game
// code. Places are world points, as the player sees them; the gestures turn them into the
// headset's tracking space each frame, so they stay true while the rig moves.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/vr/VrTypes.h"

namespace platform {
class Runtime;
class ScriptedVrDriver;
class Transform;
}  // namespace platform

namespace cabin::play::actor {

class ItemGestures {
public:
    enum class Hand { Left = 0, Right = 1 };

    // How far a hand reaches from the eyes, sideways, and how low a person bends for it.
    static constexpr float cArmReach = 0.75f;
    static constexpr float cLowestReach = 0.0f;  // down on the floor, for a key that fell there
    static constexpr float cHandSpeed = 0.8f;  // metres per second: an unhurried reach

    ItemGestures(platform::Runtime& device, platform::ScriptedVrDriver& driver) : mDevice(device), mDriver(driver) {}

    // Walks in the play space until the eyes are within `distance` (sideways) of the point.
    void StepTowards(const platform::Vec3& worldPoint, float distance = 0.45f);
    // Moves the hand to the point and closes its grip there. False (and nothing moves) when
    // the point is out of arm's reach: step closer first.
    bool Grab(Hand hand, const platform::Vec3& worldPoint);
    // Moves the hand to the point with the grip as it is (a knock, a key into a padlock).
    // False (and nothing moves) when the point is out of arm's reach.
    bool Reach(Hand hand, const platform::Vec3& worldPoint);
    // Opens the grip: whatever the hand holds is let go where it is.
    void Release(Hand hand);
    // Holds the hand out in front of the eyes, pointing at the point (a torch's beam goes there).
    void PointAt(Hand hand, const platform::Vec3& worldPoint);
    // Holds the hand at one world point, pointing at another (a torch low over a table), moving
    // it there at `speed` metres per second.
    void PointFrom(Hand hand, const platform::Vec3& handAt, const platform::Vec3& worldPoint, float speed = cHandSpeed);
    // Brings the hand back to the side, keeping the grip as it is.
    void Rest(Hand hand);
    // Turns the head back to look straight ahead, level.
    void LookAhead();
    // A on the right controller: show or hide the tool belt.
    void PressInventory();
    // Turns the head, at a person's pace, to look at the point.
    void LookAt(const platform::Vec3& worldPoint);
    // What a hand goes for or points at is looked at as well, and where a step goes (an
    // autopilot's head; a person at the terminal keeps facing the way they chose).
    void LookWhereTheHandsGo(bool look) { mLookWithHands = look; }

    // The hand as the player sees it is where it was last sent (a world point), or was sent to
    // none: a slow headset shows it there a while after the pose went out.
    bool SeenWhereSent(Hand hand) const;

    bool InReach(const platform::Vec3& worldPoint) const;
    bool Holding(Hand hand) const { return mHands[Index(hand)].gripped; }
    bool Busy() const;
    // Once per frame, after the device's step.
    void Frame();

private:
    // Gripping: the grip has just closed; it stays busy until the headset has felt the press,
    // so a release asked for at once does not undo it unseen.
    enum class Phase { Idle, Moving, Closing, Gripping };
    struct HandMove {
        Phase phase = Phase::Idle;
        bool targetIsWorld = false;
        platform::Vec3 target{0};  // world point, or tracking-space rest place
        platform::Vec3 aim{0};     // world point the hand points at
        bool aiming = false;
        bool gripped = false;
        bool closeGrip = true;  // on arriving at a world point
        int frames = 0;
        double settled = 0;  // seconds held still before the fingers close
        double waited = 0;   // seconds waited to see the hand there
        float speed = cHandSpeed;
        float closest = 1e9f;       // nearest it has come to a world point
        double sinceCloser = 0;     // seconds since it last came nearer
        double elapsed = 0;         // less the time the move may take, once under way
    };

    static int Index(Hand hand) { return hand == Hand::Left ? 0 : 1; }
    platform::Transform* TrackingSpace() const;
    // A world point in the driver's (raw, not recentred) tracking space.
    platform::Vec3 ToTracking(const platform::Vec3& world) const;
    platform::Pose& PoseOf(Hand hand);
    uint32_t GripOf(Hand hand) const;
    void MoveHandTo(Hand hand, const platform::Vec3& worldPoint, bool closeGrip);
    void MoveHand(Hand hand, float step, float dt);
    void MoveHead(float step, float dt);
    void TurnHead(float dt);
    // The hand as the player sees it (the rig's anchor) is at the world point.
    bool SeenAt(Hand hand, const platform::Vec3& worldPoint) const;

    platform::Runtime& mDevice;
    platform::ScriptedVrDriver& mDriver;
    std::array<HandMove, 2> mHands{};
    bool mStepping = false;
    float mStepClosest = 1e9f;
    double mStepSinceCloser = 0;
    double mStepElapsed = 0;
    platform::Vec3 mStepTarget{0};
    float mStepDistance = 0;
    int mButtonFrames = 0;
    bool mLookWithHands = false;
    std::array<bool, 2> mSentToWorld{};
    std::array<platform::Vec3, 2> mSentTo{};  // world point each hand was last sent to
    bool mLooking = false;
    platform::Vec3 mLookAt{0};  // world point
};

}  // namespace cabin::play::actor

#include "app/play/actor/ItemGestures.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"

namespace cabin::play::actor {

using platform::Vec3;

namespace {
constexpr float cWalkSpeed = 0.9f;     // a careful step in the dark
constexpr float cArrived = 0.005f;
constexpr int cSettleFrames = 4;       // the hand is there a moment before the fingers close,
constexpr double cSettleSeconds = 0.04;  // and the world has felt it there (a physics step or two)
constexpr int cPressFrames = 6;        // a button held for a moment
// The fingers close once the hand is seen where it went: a headset's frames on a slow machine
// may show it there some while after it was moved, and a grip closed before the hand was in the
// world closes on nothing. Seen within this much, or waited for at most this long.
constexpr float cSeenThere = 0.05f;
constexpr double cSeenAtMostSeconds = 1.0;
constexpr float cHoldOut = 0.45f;      // how far in front of the eyes a pointing hand is held
constexpr float cHeadTurn = 150.0f;    // degrees a second: a look round, not a snap
// A body held against furniture is pushed back by the game as a step goes in, and the tracking
// space shifts under a reaching hand: a step or a reach that has come no nearer for this long
// never gets there, and is given up where it stands, as a person would.
constexpr double cNoHeadwaySeconds = 1.5;
constexpr float cHeadway = 0.01f;
const Vec3 cRest[2] = {{-0.2f, -0.6f, 0.2f}, {0.2f, -0.6f, 0.2f}};  // by the eyes, on the level

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

// Lands exactly on the target once it is within one step, so a move never overshoots. The
// tiny-length test keeps the division away from zero.
Vec3 StepTo(const Vec3& from, const Vec3& to, float step) {
    const Vec3 d = to - from;
    const float length = glm::length(d);
    return length <= step || length < 1e-6f ? to : from + d * (step / length);
}
}  // namespace

// Looked up afresh on each call. Null without a VR service or a rig, and ToTracking() then takes
// the world point as it stands.
platform::Transform* ItemGestures::TrackingSpace() const {
    platform::Runtime::Scope scope(mDevice);
    auto* vr = mDevice.FindService<platform::VrService>();
    platform::CameraRig* rig = vr ? vr->rig() : nullptr;
    return rig ? rig->trackingSpace() : nullptr;
}

Vec3 ItemGestures::ToTracking(const Vec3& world) const {
    platform::Transform* space = TrackingSpace();
    const Vec3 tracked = space ? space->InverseTransformPoint(world) : world;
    // The driver's poses are raw: before the recentre's offset, which the headset applies.
    platform::Runtime::Scope scope(mDevice);
    auto* vr = mDevice.FindService<platform::VrService>();
    if (!vr) return tracked;
    return vr->origin().position + vr->origin().rotation * tracked;
}

platform::Pose& ItemGestures::PoseOf(Hand hand) {
    return hand == Hand::Left ? mDriver.state.leftHand : mDriver.state.rightHand;
}

uint32_t ItemGestures::GripOf(Hand hand) const {
    return hand == Hand::Left ? platform::LHandTrigger : platform::RHandTrigger;
}

bool ItemGestures::InReach(const Vec3& worldPoint) const {
    const Vec3 p = ToTracking(worldPoint);
    const Vec3& head = mDriver.state.head.position;
    return glm::length(Flat(p - head)) <= cArmReach && p.y >= cLowestReach && p.y <= head.y + 0.4f;
}

// Whether `gap` is nearer than the closest so far; false once it has come no nearer for a while,
// or has taken much longer than the way was long at `speed`: a body pushed back a little less
// than each step goes in comes nearer by a hair at a time, and would walk on for good.
static bool MakingHeadway(float gap, float dt, float speed, float& closest, double& sinceCloser, double& elapsed) {
    if (closest > 1e8f) elapsed = -static_cast<double>(gap) / speed - cNoHeadwaySeconds;  // the time it may take
    elapsed += dt;
    if (elapsed > 0) return false;
    if (gap < closest - cHeadway) {
        closest = gap;
        sinceCloser = 0;
        return true;
    }
    sinceCloser += dt;
    return sinceCloser <= cNoHeadwaySeconds;
}

void ItemGestures::StepTowards(const Vec3& worldPoint, float distance) {
    if (mLookWithHands) LookAt(worldPoint);
    mStepClosest = 1e9f;
    mStepSinceCloser = 0;
    mStepping = true;
    mStepTarget = worldPoint;
    mStepDistance = distance;
}

bool ItemGestures::Grab(Hand hand, const Vec3& worldPoint) {
    if (!InReach(worldPoint)) return false;
    // A closed hand opens first, so that the grip is pressed anew on arrival. The reach test comes
    // before this, so a refused grab drops nothing.
    if (Holding(hand)) Release(hand);
    MoveHandTo(hand, worldPoint, true);
    return true;
}

bool ItemGestures::Reach(Hand hand, const Vec3& worldPoint) {
    if (!InReach(worldPoint)) return false;
    MoveHandTo(hand, worldPoint, false);
    return true;
}

void ItemGestures::MoveHandTo(Hand hand, const Vec3& worldPoint, bool closeGrip) {
    mSentToWorld[Index(hand)] = true;
    mSentTo[Index(hand)] = worldPoint;
    if (mLookWithHands) LookAt(worldPoint);
    HandMove& move = mHands[Index(hand)];
    move.closest = 1e9f;
    move.sinceCloser = 0;
    move.phase = Phase::Moving;
    move.speed = cHandSpeed;
    move.targetIsWorld = true;
    move.target = worldPoint;
    move.aiming = false;
    move.closeGrip = closeGrip;
}

// The hand's move is left as it is; only the button and the flag change.
void ItemGestures::Release(Hand hand) {
    mDriver.Release(GripOf(hand));
    mHands[Index(hand)].gripped = false;
}

void ItemGestures::PointAt(Hand hand, const Vec3& worldPoint) {
    mSentToWorld[Index(hand)] = false;
    if (mLookWithHands) LookAt(worldPoint);
    HandMove& move = mHands[Index(hand)];
    move.phase = Phase::Moving;
    move.speed = cHandSpeed;
    move.targetIsWorld = false;
    move.aiming = true;
    move.aim = worldPoint;
}

void ItemGestures::PointFrom(Hand hand, const Vec3& handAt, const Vec3& worldPoint, float speed) {
    mSentToWorld[Index(hand)] = true;
    mSentTo[Index(hand)] = handAt;
    if (mLookWithHands) LookAt(worldPoint);
    HandMove& move = mHands[Index(hand)];
    move.closest = 1e9f;
    move.sinceCloser = 0;
    move.phase = Phase::Moving;
    move.speed = speed;
    move.targetIsWorld = true;
    move.target = handAt;
    move.aiming = true;
    move.aim = worldPoint;
    move.closeGrip = false;
}

void ItemGestures::Rest(Hand hand) {
    mSentToWorld[Index(hand)] = false;
    HandMove& move = mHands[Index(hand)];
    move.phase = Phase::Moving;
    move.speed = cHandSpeed;
    move.targetIsWorld = false;
    move.aiming = false;
    move.target = cRest[Index(hand)];
}

void ItemGestures::LookAhead() {
    mLooking = false;
    mDriver.state.head.rotation = platform::Math::Identity();
}

void ItemGestures::PressInventory() {
    mDriver.Press(platform::ButtonA);
    // Counts 12 down to 0, with A released at 6. Busy() covers the second half too, which keeps
    // the next press distinct from this one.
    mButtonFrames = 2 * cPressFrames;  // held for a moment, then let go for as long
}

bool ItemGestures::SeenAt(Hand hand, const Vec3& worldPoint) const {
    platform::Runtime::Scope scope(mDevice);
    auto* vr = mDevice.FindService<platform::VrService>();
    platform::CameraRig* rig = vr ? vr->rig() : nullptr;
    platform::Transform* anchor = rig ? (hand == Hand::Left ? rig->leftHandAnchor() : rig->rightHandAnchor()) : nullptr;
    return !anchor || glm::length(anchor->position() - worldPoint) <= cSeenThere;
}

bool ItemGestures::SeenWhereSent(Hand hand) const {
    return !mSentToWorld[Index(hand)] || SeenAt(hand, mSentTo[Index(hand)]);
}

void ItemGestures::LookAt(const Vec3& worldPoint) {
    mLooking = true;
    mLookAt = worldPoint;
}

void ItemGestures::TurnHead(float dt) {
    if (!mLooking) return;
    platform::Pose& head = mDriver.state.head;
    const Vec3 look = ToTracking(mLookAt) - head.position;
    if (glm::length(look) < 0.05f) return;
    const platform::Quat want = platform::Math::LookRotation(glm::normalize(look));
    const float dot = std::min(1.0f, std::abs(glm::dot(head.rotation, want)));
    const float angle = 2.0f * std::acos(dot) * 57.29578f;
    const float step = cHeadTurn * dt;
    head.rotation = angle <= step ? want : glm::normalize(glm::slerp(head.rotation, want, step / angle));
}

bool ItemGestures::Busy() const {
    if (mStepping || mButtonFrames > 0) return true;
    for (const HandMove& move : mHands)
        if (move.phase != Phase::Idle) return true;
    return false;
}

void ItemGestures::MoveHead(float step, float dt) {
    Vec3& head = mDriver.state.head.position;
    const Vec3 target = ToTracking(mStepTarget);
    const Vec3 away = Flat(head - target);
    const float gap = glm::length(away);
    if (gap <= mStepDistance + cArrived || !MakingHeadway(gap, dt, cWalkSpeed, mStepClosest, mStepSinceCloser, mStepElapsed)) {
        mStepping = false;
        return;
    }
    const Vec3 stop = Flat(target) + away * (mStepDistance / gap);
    const Vec3 before = head;
    const Vec3 next = StepTo(Flat(head), stop, step);
    head = {next.x, head.y, next.z};
    // The hands come along with the body unless they are reaching for something.
    for (int i = 0; i < 2; ++i)
        if (mHands[i].phase == Phase::Idle || !mHands[i].targetIsWorld)
            PoseOf(i == 0 ? Hand::Left : Hand::Right).position += head - before;
}

void ItemGestures::MoveHand(Hand hand, float step, float dt) {
    HandMove& move = mHands[Index(hand)];
    platform::Pose& pose = PoseOf(hand);
    const Vec3& head = mDriver.state.head.position;
    Vec3 target;
    if (move.targetIsWorld) {
        target = ToTracking(move.target);
        if (move.aiming) {
            const Vec3 look = ToTracking(move.aim) - pose.position;
            if (glm::length(look) > 1e-4f) pose.rotation = platform::Math::LookRotation(glm::normalize(look));
        }
    } else if (move.aiming) {
        const Vec3 aim = ToTracking(move.aim);
        Vec3 toward = Flat(aim - head);
        toward = glm::length(toward) > 1e-4f ? glm::normalize(toward) : Vec3(0, 0, 1);
        target = head + toward * cHoldOut + Vec3(0, -0.3f, 0);
        const Vec3 look = aim - pose.position;
        if (glm::length(look) > 1e-4f) pose.rotation = platform::Math::LookRotation(glm::normalize(look));
    } else {
        target = head + move.target;
    }
    switch (move.phase) {
        case Phase::Idle: return;
        case Phase::Moving: {
            pose.position = StepTo(pose.position, target, step);
            const float gap = glm::length(pose.position - target);
            if (gap > cArrived) {
                if (!move.targetIsWorld || MakingHeadway(gap, dt, move.speed, move.closest, move.sinceCloser, move.elapsed)) return;
                move.phase = Phase::Idle;
                move.targetIsWorld = false;
                move.target = pose.position - head;  // kept where it got to
                return;
            }
            if (!move.targetIsWorld) {
                move.phase = Phase::Idle;
                return;
            }
            if (!move.closeGrip) {
                move.phase = Phase::Idle;
                move.targetIsWorld = false;
                move.target = pose.position - head;  // kept there, until told otherwise
                return;
            }
            move.phase = Phase::Closing;
            move.frames = cSettleFrames;
            move.settled = 0;
            move.waited = 0;
            return;
        }
        case Phase::Closing:
            pose.position = target;  // what it reaches for may still be settling
            if (!SeenAt(hand, move.target) && move.waited < cSeenAtMostSeconds) {
                move.waited += dt;
                move.frames = cSettleFrames;
                move.settled = 0;
                return;
            }
            // Frames at the wall clock may come quicker than physics steps: a grip closed
            // before the hand was felt on the handle would close on nothing.
            move.settled += dt;
            if (--move.frames > 0 || move.settled < cSettleSeconds) return;
            mDriver.Press(GripOf(hand));
            move.gripped = true;
            move.phase = Phase::Gripping;
            move.frames = 1;
            move.targetIsWorld = false;
            move.target = pose.position - head;  // held where it was taken, until told otherwise
            return;
        case Phase::Gripping:
            if (--move.frames > 0) return;
            move.phase = Phase::Idle;
            return;
    }
}

void ItemGestures::Frame() {
    const float dt = static_cast<float>(mDevice.time().deltaTime);
    if (mStepping) MoveHead(cWalkSpeed * dt, dt);
    TurnHead(dt);
    MoveHand(Hand::Left, mHands[0].speed * dt, dt);
    MoveHand(Hand::Right, mHands[1].speed * dt, dt);
    if (mButtonFrames > 0 && --mButtonFrames == cPressFrames) mDriver.Release(platform::ButtonA);
}

}  // namespace cabin::play::actor

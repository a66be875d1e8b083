// Pendulor, part one: set-up, the physics step, arm swinging, inertia and the settings.
// The prevention checks and corrections are in PendulorPrevention.cpp.
#include "locomotion/Pendulor.h"

#include <algorithm>
#include <iomanip>
#include <numeric>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "locomotion/HeadsetCollider.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/VrService.h"
#include "vrui/VrHandControls.h"
#include "world/actor/ActorController.h"

CABIN_REGISTER_COMPONENT(Pendulor);

namespace Log = platform::Log;
using platform::Quat;
using platform::Vec3;

namespace {
// Numbers in log lines: up to seven significant digits, no trailing zeros ("12", "0.01111111").
std::string Number(float v) {
    std::ostringstream out;
    out << std::setprecision(7) << v;
    return out.str();
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Static helpers

Vec3 Pendulor::getForwardXZ(float forwardDistance, const Quat& direction) {
    // The vertical part is dropped and the rest is not stretched back to full length: a controller
    // tilted 60 degrees down turns a distance of 0.02 into 0.01, and one pointing straight down
    // gives no movement.
    Vec3 v = direction * platform::Math::Forward() * forwardDistance;
    v.y = 0;
    return v;
}

float Pendulor::averageRaycastHitY(const std::deque<Vec3>& hits) {
    // No hits give 0 instead of a division by zero.
    if (hits.empty()) return 0;
    float sum = 0;
    for (const Vec3& h : hits) sum += h.y;
    return sum / static_cast<float>(hits.size());
}

platform::AnimationCurve Pendulor::LinearCurve() {
    // A straight line from 0 to 1, so a hand at 0.4 of the full-speed swing walks at 0.4 of the
    // top speed.
    return platform::AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
}

// ---------------------------------------------------------------------------------------------
// Properties

bool Pendulor::RangeOk(const char* prefix, float value, float min, float max) const {
    // Both ends belong to the range, and a NaN fails. On false the setters keep the old value.
    if (value >= min && value <= max) return true;
    Log::Warning(std::string(prefix) + Number(value) + " is out of range (" + Number(min) + ".." + Number(max) + ")");
    return false;
}

void Pendulor::SetArmSwingMode(ArmSwingMode mode) {
    mArmSwingMode = mode;
    // Smoothing must not mix movements measured under the old mode with those of the new one.
    mControllerMovementResultHistory.clear();
}

void Pendulor::SetArmSwingBothControllersCoefficient(float v) {
    if (RangeOk("Pendulor:armSwingBothControllersCoefficient:: Requested new value ", v, 0, 10))
        mArmSwingBothControllersCoefficient = v;
}

void Pendulor::SetArmSwingSingleControllerCoefficient(float v) {
    if (RangeOk("Pendulor:armSwingSingleControllerCoefficient:: Requested new value ", v, 0, 10))
        mArmSwingSingleControllerCoefficient = v;
}

void Pendulor::SetMovingInertia(bool on) {
    mMovingInertia = on;
    // With the last movement at 0, InertiaDecay gives 0, so no speed from before the switch
    // carries over.
    mLatestArtificialMovement = 0;
}

void Pendulor::SetStoppingInertia(bool on) {
    mStoppingInertia = on;
    mLatestArtificialMovement = 0;
}

void Pendulor::SetRaycastAverageHeightCacheSize(int v) {
    if (RangeOk("Pendulor:raycastAverageHeightCacheSize:: Requested new value ", static_cast<float>(v), 2, 90))
        mRaycastAverageHeightCacheSize = v;
}

// Off replaces the live curve with the straight line; on brings back the copy that RigSetup took.
// While that copy is empty, the live curve stays as it is.
void Pendulor::SetUseNonLinearMovementCurve(bool on) {
    mUseNonLinearMovementCurve = on;
    if (!on) {
        armSwingControllerToMovementCurve = LinearCurve();
    } else if (mConfiguredCurve.length() > 0) {
        armSwingControllerToMovementCurve = mConfiguredCurve;
    }
}

void Pendulor::SetArmSwingingPaused(bool paused) {
    mArmSwingingPaused = paused;
    // Clearing the last movement on resume stops stopping inertia from coasting on with the speed
    // held before the pause.
    if (!paused) {
        mLatestArtificialMovement = 0;
        mLatestArtificialRotation = platform::Math::Identity();
    }
}

void Pendulor::SetPlayAreaHeightAdjustmentPaused(bool paused) {
    // The rig is moved to its own position while the old pause value still stands; with the flag
    // changed first, moveCameraRig would run under the new one.
    if (!paused && mRigObject) moveCameraRig(RigPosition(), PreventionReason::MANUAL);
    mPlayAreaHeightAdjustmentPaused = paused;
}

void Pendulor::SetPreventWallClip(bool on) {
    mPreventWallClip = on;
    // Before set-up there is no head object to carry the collider; RigSetup adds it later from the
    // stored flag. Switching off leaves the collider in place, and both its contact handler and
    // FixedUpdate test the flag.
    if (on && mSetupComplete) SetupHeadsetCollider();
}

void Pendulor::SetPreventWallClipMinAngleToTrigger(float degrees) {
    if (!RangeOk("Pendulor:preventWallClipMinAngleToTrigger:: Requested new value ", degrees, 0, 90)) return;
    mPreventWallClipMinAngleToTrigger = degrees;
    // The collider keeps its own copy of the angle, so a change must be passed on to it.
    if (mHeadsetCollider) mHeadsetCollider->setMinAngleWallClipForOOB(degrees);
}

void Pendulor::SetPreventClimbingMaxAnglePlayerCanClimb(float degrees) {
    if (RangeOk("Pendulor:preventClimbingMaxAnglePlayerCanClimb:: Requested new value ", degrees, 0, 90))
        mPreventClimbingMaxAnglePlayerCanClimb = degrees;
}

void Pendulor::SetPreventFallingMaxAnglePlayerCanFall(float degrees) {
    if (RangeOk("Pendulor:preventFallingMaxAnglePlayerCanFall:: Requested new value ", degrees, 0, 90))
        mPreventFallingMaxAnglePlayerCanFall = degrees;
}

void Pendulor::SetPreventionsPaused(bool paused) {
    // Same order as for the height adjustment: first the rig call, then the flag.
    if (!paused && mRigObject) moveCameraRig(RigPosition(), PreventionReason::MANUAL);
    mPreventionsPaused = paused;
}

void Pendulor::SetAnglePreventionsPaused(bool paused) {
    if (!paused && mRigObject) moveCameraRig(RigPosition(), PreventionReason::MANUAL);
    mAnglePreventionsPaused = paused;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle and set-up

const std::vector<Pendulor::CheckedSetting>& Pendulor::CheckedSettings() {
    // Each row is name, lowest, highest, fallback. Awake uses the name and fallback, while the
    // setters hold the ranges themselves, so a changed range must be changed in both places.
    static const std::vector<CheckedSetting> settings = {
        {"armSwingBothControllersCoefficient", 0, 10, 1.0f},
        {"armSwingSingleControllerCoefficient", 0, 10, 0.7f},
        {"raycastAverageHeightCacheSize", 2, 90, 3},
        {"preventWallClipMinAngleToTrigger", 0, 90, 20.0f},
        {"preventClimbingMaxAnglePlayerCanClimb", 0, 90, 45.0f},
        {"preventFallingMaxAnglePlayerCanFall", 0, 90, 60.0f},
    };
    return settings;
}

void Pendulor::Awake() {
    // Content loads straight into the fields; what it set goes through the setters' checks.
    auto recheck = [&](const char* name, auto& field, auto set) {
        // The loaded value is set aside, the field gets its fallback and the setter is called with
        // the loaded value. A cache size of 200 is refused by the setter, which leaves 3; a size
        // of 10 replaces the 3.
        for (const CheckedSetting& s : CheckedSettings()) {
            // Compared by content, since equal names need not share an address. A name missing
            // from the table leaves its field unchecked.
            if (std::string_view(s.name) != name) continue;
            const auto loaded = field;
            field = static_cast<std::remove_reference_t<decltype(field)>>(s.fallback);
            (this->*set)(loaded);
        }
    };
    recheck("armSwingBothControllersCoefficient", mArmSwingBothControllersCoefficient,
            &Pendulor::SetArmSwingBothControllersCoefficient);
    recheck("armSwingSingleControllerCoefficient", mArmSwingSingleControllerCoefficient,
            &Pendulor::SetArmSwingSingleControllerCoefficient);
    recheck("raycastAverageHeightCacheSize", mRaycastAverageHeightCacheSize, &Pendulor::SetRaycastAverageHeightCacheSize);
    recheck("preventWallClipMinAngleToTrigger", mPreventWallClipMinAngleToTrigger,
            &Pendulor::SetPreventWallClipMinAngleToTrigger);
    recheck("preventClimbingMaxAnglePlayerCanClimb", mPreventClimbingMaxAnglePlayerCanClimb,
            &Pendulor::SetPreventClimbingMaxAnglePlayerCanClimb);
    recheck("preventFallingMaxAnglePlayerCanFall", mPreventFallingMaxAnglePlayerCanFall,
            &Pendulor::SetPreventFallingMaxAnglePlayerCanFall);
}

// Update compares against this frame, so set-up runs no earlier than the frame after Start.
void Pendulor::Start() { mStartFrame = platform::Time::frameCount(); }

void Pendulor::OnEnable() {
    // The player's body stays kinematic: its pose belongs to the rig code, and a simulated body
    // would be shoved about by its own contacts with the floor.
    if (mHeadset) mHeadset->SetActive(true);
}

// The head object is switched off and on together with this component; before set-up there may be
// none.
void Pendulor::OnDisable() {
    if (mHeadset) mHeadset->SetActive(false);
}

void Pendulor::Update() {
    // Runs even before set-up is complete, so delayed calls do not depend on a rig.
    RunDelayedCalls();
    ListenForRestarts();
    if (!mSetupComplete && mStartFrame >= 0 && platform::Time::frameCount() > mStartFrame) RigSetup();
}

void Pendulor::ListenForRestarts() {
    // Polled from Update because the ActorController may not exist yet; the flag keeps the handler
    // from being added twice.
    if (mListeningForRestarts) return;
    ActorController* actor = ActorController::Get();
    if (!actor) return;
    Log::Info("ArmSwing: Setting up reset");
    mRestartSubscription = actor->OnMovementRestarted.Add([this] {
        // A restart counts the required distance again from the full amount, so the movement event
        // can be sent once more.
        mHasSentMovementEvent = false;
        mRequiredMovement = cRequiredMovement;
    });
    mListeningForRestarts = true;
}

void Pendulor::RigSetup() {
    // A rig set in the content wins, then one among the parents, then the one the VR service
    // knows.
    if (!cameraRig) cameraRig.Reset(gameObject().GetComponentInParent<platform::CameraRig>());
    if (!cameraRig) cameraRig.Reset(runtime().Service<platform::VrService>().rig());
    if (!cameraRig || !cameraRig->centerEyeAnchor()) {
        if (mStartFrame >= 0) Log::Error("Pendulor: no camera rig to walk with on " + gameObject().Path());
        mStartFrame = -1;  // reported once; set-up waits for a rig
        return;
    }
    // The default target is the rig itself. A configured one is kept, and it is what swinging and
    // corrections move.
    if (!moveTarget) moveTarget.Reset(&cameraRig->transform());
    mLeftController.Reset(cameraRig->leftHandAnchor());
    mRightController.Reset(cameraRig->rightHandAnchor());
    if (headsetObject) {
        headsetObject->SetActive(true);
        mHeadset = headsetObject;
    } else {
        // Made as a child of the centre eye with no offset, so HeadPosition gives the eye's own
        // position.
        platform::GameObject* made = platform::GameObject::Create("HeadsetCollider", cameraRig->centerEyeAnchor());
        made->transform().SetLocalPosition({0, 0, 0});
        made->transform().SetLocalRotation(platform::Math::Identity());
        mHeadset.Reset(made);
    }
    // Corrections move the whole rig, so the head keeps its place in the play area.
    mRigObject = moveTarget;
    // Needs mHeadset, which the block above has just set.
    if (mPreventWallClip) SetupHeadsetCollider();
    // The copy lets SetUseNonLinearMovementCurve restore this curve after the straight line has
    // replaced it.
    mConfiguredCurve = armSwingControllerToMovementCurve;
    // Widens the limit a little, from 45 to 45.005 degrees. Each call would add it again, so
    // RigSetup must not run twice; mSetupComplete sees to that in Update. A limit of 90 stays 90,
    // as the setter refuses 90.005.
    SetPreventClimbingMaxAnglePlayerCanClimb(mPreventClimbingMaxAnglePlayerCanClimb + 0.005f);
    SetPreventFallingMaxAnglePlayerCanFall(mPreventFallingMaxAnglePlayerCanFall + 0.005f);
    // Without this the first step would measure the hand's whole distance from the play area's
    // origin as one swing.
    if (mLeftController) mLeftPrevious = mLeftController->localPosition();
    if (mRightController) mRightPrevious = mRightController->localPosition();
    // The start records come after the head and rig objects are set, because HeadPosition and
    // RigPosition return zero without them.
    FillPushBack();
    saveRewindPosition(true);
    mPreviousAngleCheckCameraRigPosition = RigPosition();
    mLastRaycastHitWhileArmSwinging = GroundRay(HeadPosition());
    // InertiaDecay divides by this and gives no inertia while it is 0.
    mPreviousTimeDeltaTime = cFixedTimestep;
    mPushBackOverrideValue = pushBackOverrideMaxTokens;
    verifySettings();
    // Set last: FixedUpdate does nothing until the state above is complete.
    mSetupComplete = true;
}

// Can be called again: an existing collider is reused and given the current settings.
void Pendulor::SetupHeadsetCollider() {
    if (!mHeadset) return;
    HeadsetCollider* collider = mHeadset->GetComponent<HeadsetCollider>();
    if (!collider) collider = mHeadset->AddComponent<HeadsetCollider>();
    collider->setLayerMask(preventWallClipLayerMask);
    collider->setHeadsetSphereColliderRadius(mPreventWallClipHeadsetColliderRadius);
    collider->setMinAngleWallClipForOOB(mPreventWallClipMinAngleToTrigger);
    collider->SetPendulor(this);
    mHeadsetCollider.Reset(collider);
}

void Pendulor::verifySettings() {
    // A rewind cannot step back over more positions than are stored. The checks here log, and only
    // the time step may be changed.
    if (rewindNumSavedPositionsToStore < rewindNumSavedPositionsToRewind)
        Log::Error(
            "Pendulor.verifySettings():: rewindNumSavedPositionsToRewind is greater than "
            "rewindNumSavedPositionsToStore, rewinding will fail.");
    auto hasCollider = [](platform::Transform* t) { return t && t->gameObject().GetComponent<platform::Collider>(); };
    // Warns only when both hold: the hand's layer is in the ground mask (layer 5 is bit 32) and
    // the hand has a collider.
    if (mLeftController && (raycastGroundLayerMask & (1 << mLeftController->gameObject().layer())) &&
        hasCollider(mLeftController.get()))
        Log::Warning(
            "Pendulor.verifySettings():: raycastGroundLayerMask includes the layer for your left controller, which "
            "also has a collider on it.  The raycast from the center of the headset downwards will hit your "
            "controller if it gets in the way, causing false positive rewinds/pushbacks.  You should change "
            "raycastGroundLayerMask to not include the controller's layer, or change the controller to a different "
            "layer.");
    if (mRightController && (raycastGroundLayerMask & (1 << mRightController->gameObject().layer())) &&
        hasCollider(mRightController.get()))
        Log::Warning(
            "Pendulor.verifySettings():: raycastGroundLayerMask includes the layer for your right controller, which "
            "also has a a collider on it.  The raycast from the center of the headset downwards will hit your "
            "controller if it gets in the way, causing false positive rewinds/pushbacks.  You should change "
            "raycastGroundLayerMask to not include the controller's layer, or change the controller to a different "
            "layer.");
    const float step = platform::Time::fixedDeltaTime();
    // A step of 0.02, 50 a second, is too long and is shortened or reported; a step shorter than
    // the target is left alone.
    if (step > cFixedTimestep) {
        if (generalAutoAdjustFixedTimestep) {
            Log::Warning("Pendulor.verifySettings():: Fixed Timestep is set to " + Number(step) +
                         ".  Since you have generalAutoAdjustFixedTimestep set to true, Pendulor will auto adjust "
                         "this value to " +
                         Number(cFixedTimestep) + " (90 steps per second) for you.");
            platform::Time::SetFixedDeltaTime(cFixedTimestep);
        } else {
            Log::Error("Pendulor.verifySettings():: Fixed Timestep is set to " + Number(step) +
                       ".  This will cause stuttering movement when arm swinging.  Consider changing your Fixed "
                       "Timestep to " +
                       Number(cFixedTimestep) +
                       " (90 steps per second) by going to Edit -> Project Settings -> Time -> Fixed Timestep.");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The physics step

void Pendulor::FixedUpdate() {
    if (!mSetupComplete || !mRigObject || !mHeadset) return;
    const float dt = platform::Time::deltaTime();
    // Only x is read, so the rig is expected to be scaled evenly.
    if (generalScaleWorldUnitsToCameraRigScale && moveTarget) mCameraRigScaleModifier = moveTarget->localScale().x;
    if (pushBackOverride && !mRewindInProgress) RefillTokens(dt);
    // Read once per step, so the swing rules all see the same button state.
    mLeftButtonPressed = VrHandControls::Get(VrHandControls::MoveLeftButton);
    mRightButtonPressed = VrHandControls::Get(VrHandControls::MoveRightButton);
    // The flags describe this step alone and must be cleared before the next rewind request. A
    // mark set by a contact between steps is lost here, but inGeometry outlasts it and brings the
    // request back.
    mWallClipThisFrame = false;
    mRewindThisFrame = false;
    if (mHeadsetCollider && mPreventWallClip && mHeadsetCollider->inGeometry) triggerRewind(PreventionReason::HEADSET);
    // Local positions leave out the rig's own movement; in world space, walking would feed itself
    // as hand movement.
    if (mLeftController) mLeftLocal = mLeftController->localPosition();
    if (mRightController) mRightLocal = mRightController->localPosition();
    // Swinging stands still during a correction, out of bounds or while paused, so it cannot push
    // against the rig being put back.
    if (armSwingNavigation && !mOutOfBounds && !mWallClipThisFrame && !mRewindThisFrame && !mArmSwingingPaused &&
        !mRewindInProgress && moveTarget) {
        const Vec3 motion = SwingMotion();
        if (motion != Vec3(0)) moveTarget->SetPosition(moveTarget->position() + motion);
    }
    // Stored on steps without swinging too; otherwise the first step after a pause would take all
    // the hand travel of the pause as one swing.
    mLeftPrevious = mLeftLocal;
    mRightPrevious = mRightLocal;
    if (!mOutOfBounds) {
        // A step that met a wall or began a rewind is not stored as a place to push back to, and
        // the rig is not adjusted.
        if (mWallClipThisFrame || mRewindThisFrame) {
            // This early return must also store the step length, or the next inertia step would
            // work with an old one.
            mPreviousTimeDeltaTime = dt;
            return;
        }
        // Stored after the swing has moved the rig, so the record holds where this step ended.
        PushPushBack(RigPosition(), HeadPosition());
    }
    if (!mWallClipThisFrame && !mRewindThisFrame && !mOutOfBounds) AdjustRig();
    mPreviousTimeDeltaTime = dt;
}

// ---------------------------------------------------------------------------------------------
// Arm swinging

Vec3 Pendulor::SwingMotion() {
    // A new swing starts with an empty history, so smoothing does not reach back into the previous
    // one.
    if (!mArmSwinging) mControllerMovementResultHistory.clear();
    std::optional<Swing> swing = SwingRule();
    if (!swing) {
        mArmSwinging = false;
        return Vec3(0);
    }
    // On the first step of a swing the ground under the head is checked before moving. If that
    // raises a prevention reason, nothing moves and mArmSwinging stays false, so the next step
    // checks again.
    if (!mArmSwinging && raycastOnlyHeightAdjustWhileArmSwinging) {
        if (std::optional<Vec3> hit = GroundRay(HeadPosition())) {
            SwingStartHeightCheck(*hit);
            if (mCurrentPreventionReason != PreventionReason::NONE) return Vec3(0);
        }
    }
    mArmSwinging = true;
    if (!mHasSentMovementEvent) {
        // Counts down the distance swung, before its vertical part is dropped. With 1 to cover and
        // 0.03 a step, the event goes out on the 34th step, when the rest first falls below 0, and
        // not again until a restart.
        mRequiredMovement -= swing->distance;
        if (mRequiredMovement < 0) {
            if (ActorController* actor = gameObject().GetComponentInParent<ActorController>())
                actor->OnArmMovementRegistered.Invoke();
            mHasSentMovementEvent = true;
        }
    }
    // The next step's inertia starts from this distance and direction, including a distance that
    // was itself inertia.
    mLatestArtificialMovement = swing->distance;
    mLatestArtificialRotation = swing->rotation;
    return getForwardXZ(swing->distance, swing->rotation);
}

// Gives the distance and direction for this step, or nothing when no button rule holds and no
// inertia is left. held is kept apart from move so that releasing the buttons, not a still hand,
// starts the stopping inertia.
std::optional<Pendulor::Swing> Pendulor::SwingRule() {
    bool held = false;
    std::optional<Swing> move;
    switch (mArmSwingMode) {
        case ArmSwingMode::BothButtonsBothControllers:
            held = mLeftButtonPressed && mRightButtonPressed;
            if (held) move = BothControllers();
            break;
        case ArmSwingMode::LeftButtonBothControllers:
            held = mLeftButtonPressed;
            if (held) move = BothControllers();
            break;
        case ArmSwingMode::RightButtonBothControllers:
            held = mRightButtonPressed;
            if (held) move = BothControllers();
            break;
        case ArmSwingMode::OneButtonSameController:
            held = mLeftButtonPressed || mRightButtonPressed;
            // Both buttons together use both hands; one button uses its own hand alone.
            if (mLeftButtonPressed && mRightButtonPressed) {
                move = BothControllers();
            } else if (mLeftButtonPressed) {
                move = SingleController(Hand::Left);
            } else if (mRightButtonPressed) {
                move = SingleController(Hand::Right);
            }
            break;
        case ArmSwingMode::OneButtonSameControllerExclusive:
            // The hand that started keeps control until its button is released, even if the other
            // is pressed meanwhile. Then the other takes over in the same step if held. Left wins
            // when both are pressed at once.
            if (mActiveSwingController == Hand::Left && !mLeftButtonPressed) mActiveSwingController = Hand::None;
            if (mActiveSwingController == Hand::Right && !mRightButtonPressed) mActiveSwingController = Hand::None;
            if (mActiveSwingController == Hand::None) {
                if (mLeftButtonPressed) {
                    mActiveSwingController = Hand::Left;
                } else if (mRightButtonPressed) {
                    mActiveSwingController = Hand::Right;
                }
            }
            held = mActiveSwingController != Hand::None;
            if (held) move = SingleController(mActiveSwingController);
            break;
        default:
            // An unknown mode gives neither movement nor inertia.
            return std::nullopt;
    }
    if (held) {
        if (move && mMovingInertia) move->distance = MovingInertiaStep(move->distance);
        return move;
    }
    // Coasts in the last direction after release. SwingMotion stores each shorter distance, so the
    // coasting slows step by step and ends when it reaches 0.
    if (mStoppingInertia && mLatestArtificialMovement != 0)
        return Swing{InertiaDecay(stoppingInertiaTimeToStopAtMaxSpeed), mLatestArtificialRotation};
    return std::nullopt;
}

// Turns hand travel in one step into walking distance. A change of 0.02 in 0.01 s is speed 2; with
// 4 needed for the maximum that is 0.5, which a straight curve keeps; a top speed of 6 gives 3,
// and so 0.03 for the step.
float Pendulor::calculateMovement(float change, float speedForMax, float maxSpeed) const {
    const float dt = platform::Time::deltaTime();
    if (dt <= 0) return 0;
    // With no speed set for the maximum, any movement at all counts as full speed.
    const float fraction = speedForMax > 0 ? change / dt / speedForMax : (change > 0 ? 1.0f : 0.0f);
    const float curveValue = armSwingControllerToMovementCurve.Evaluate(fraction);
    // The clamp keeps a curve that leaves 0 to 1 from walking backwards or above the top speed.
    const float speed = platform::Math::Lerp(0, maxSpeed, platform::Math::Clamp01(curveValue));
    return speed * dt;
}

float Pendulor::ControllerMovement(const Vec3& previous, const Vec3& current) const {
    return calculateMovement(glm::distance(previous, current), mArmSwingControllerSpeedForMaxSpeed, ScaledMaxSpeed());
}

Pendulor::Swing Pendulor::BothControllers() const {
    const float left = ControllerMovement(mLeftPrevious, mLeftLocal);
    const float right = ControllerMovement(mRightPrevious, mRightLocal);
    // The mean of both hands times the coefficient: 0.02 and 0.04 with 1.0 give 0.03. One still
    // hand therefore halves the speed.
    return {mArmSwingBothControllersCoefficient * (left + right) / 2.0f, AverageControllerRotation()};
}

Pendulor::Swing Pendulor::SingleController(Hand hand) const {
    const bool left = hand == Hand::Left;
    const float m = left ? ControllerMovement(mLeftPrevious, mLeftLocal) : ControllerMovement(mRightPrevious, mRightLocal);
    platform::Transform* controller = left ? mLeftController.get() : mRightController.get();
    // With the fallback coefficient of 0.7, a movement of 0.02 becomes 0.014. A missing controller
    // leaves the rotation unturned.
    return {mArmSwingSingleControllerCoefficient * m, controller ? controller->rotation() : platform::Math::Identity()};
}

// Halfway between the two hands' rotations, or the one hand there is.
Quat Pendulor::AverageControllerRotation() const {
    if (mLeftController && mRightController)
        return glm::slerp(mLeftController->rotation(), mRightController->rotation(), 0.5f);
    if (mLeftController) return mLeftController->rotation();
    if (mRightController) return mRightController->rotation();
    return platform::Math::Identity();
}

// Smoothing comes first and the floor second, so the result never falls faster than the inertia
// allows. A hand nearly stops where a swing turns round, and the floor carries the walk over that
// point.
float Pendulor::MovingInertiaStep(float m) {
    if (controllerSmoothing) {
        mControllerMovementResultHistory.push_back(m);
        // At least one entry is kept even for a cache size of 0, so the value just added survives.
        while (static_cast<int>(mControllerMovementResultHistory.size()) > std::max(controllerSmoothingCacheSize, 1))
            mControllerMovementResultHistory.pop_front();
        m = smoothedControllerMovement();
    }
    const float floor = InertiaDecay(movingInertiaTimeToStopAtMaxSpeed);
    return m > floor ? m : floor;
}

float Pendulor::smoothedControllerMovement() const {
    const auto& h = mControllerMovementResultHistory;
    if (h.empty()) return 0;
    const float sum = std::accumulate(h.begin(), h.end(), 0.0f);
    switch (controllerSmoothingMode) {
        // For a history of 1, 2 and 6: the lowest is 1, the average 3, and the average without the
        // highest (9 - 6) / 2 = 1.5.
        case ControllerSmoothingMode::Lowest: return *std::min_element(h.begin(), h.end());
        case ControllerSmoothingMode::Average: return sum / static_cast<float>(h.size());
        case ControllerSmoothingMode::AverageMinusHighest:
            // Leaving out the highest of one entry would divide by zero.
            if (h.size() == 1) return h.front();
            return (sum - *std::max_element(h.begin(), h.end())) / static_cast<float>(h.size() - 1);
    }
    Log::Error("Pendulor.smoothedControllerMovement():: Invalid value for controllerSmoothingMode!");
    return 0;
}

float Pendulor::InertiaDecay(float timeToStop) const {
    // The inertia curves are linear from 1 at time 0 to 0 at time 1: speed falls by the max speed
    // every `timeToStop` seconds.
    const float s = ScaledMaxSpeed();
    // The last distance was covered in the previous step, so its share of top speed is measured
    // with that step's length, while the new distance uses the current one.
    const float p = mPreviousTimeDeltaTime;
    const float d = platform::Time::deltaTime();
    if (s <= 0 || p <= 0 || timeToStop <= 0) return 0;
    // Finds the time on the curve that matches the last speed and moves on by one step. With top
    // speed 6, both steps 0.01, last distance 0.03 and 0.5 s to stop: t = 1 - 0.5 + 0.02 = 0.52, v
    // = 0.48, and the result 0.0288, a speed of 2.88 after 3.
    const float t = 1.0f - mLatestArtificialMovement / (p * s) + d / timeToStop;
    // The clamp ends the decay at exactly 0, the value SwingRule tests to stop coasting.
    const float v = std::clamp(1.0f - t, 0.0f, 1.0f);
    const float result = d * s * v;
    return result > 0 ? result : 0;
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void Pendulor::After(float seconds, std::function<void()> call) {
    // Stored as an absolute time and run from Update, so a call comes with the first Update at or
    // after it, not at the exact moment.
    mDelayed.push_back({platform::Time::time() + seconds, std::move(call)});
}

void Pendulor::RunDelayedCalls() {
    const double now = platform::Time::time();
    while (true) {
        // Searched afresh on each turn, because a call may add others. Calls run in order of time,
        // and those due at the same time in the order they were added.
        auto due = std::min_element(mDelayed.begin(), mDelayed.end(),
                                    [](const Delayed& a, const Delayed& b) { return a.at < b.at; });
        // The small margin lets a call through whose time misses this frame by rounding alone.
        if (due == mDelayed.end() || due->at > now + 1e-6) return;
        // Taken out and erased before it runs: a call that adds to mDelayed could otherwise
        // invalidate the iterator, and the entry would still be in the list.
        std::function<void()> call = std::move(due->call);
        mDelayed.erase(due);
        call();
    }
}

// World position of the head object, or zero before set-up; RigPosition does the same for the rig,
// and SetRigPosition then does nothing.
Vec3 Pendulor::HeadPosition() const { return mHeadset ? mHeadset->transform().position() : Vec3(0); }
Vec3 Pendulor::RigPosition() const { return mRigObject ? mRigObject->position() : Vec3(0); }
void Pendulor::SetRigPosition(const Vec3& p) {
    if (mRigObject) mRigObject->SetPosition(p);
}

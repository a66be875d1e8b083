// VR locomotion: walking by swinging the arms, and the guards that keep the walker in bounds.
//
// Pendulor runs once per physics step on the arm-swing movement system's object (active only
// while arm swinging is the chosen movement type). Units: world metres and seconds; controller
// travel is measured in the rig's tracking space (hand anchors' local positions), so turning or
// moving the rig never counts as swinging. The scene holds the truth for the rig's pose: this
// component moves `moveTarget` forward, keeps the rig on the ground under the headset (a ray
// straight down, averaged over a few steps), and puts it back when a check finds the player out
// of bounds (head in a wall, a slope too steep, a sudden step up or down):
//   push-back  at once, to where the player stood a few steps ago;
//   rewind     after a short delay, several saved positions back.
// A token bucket keeps push-backs from repeating forever: when it runs dry, the next correction
// rewinds instead. The player's own body and hands never count as ground or wall.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
// CameraRig, GameObject and Transform appear below only as Ref arguments and pointers, so naming
// them is enough here; a source file that calls into them needs their full headers.
class CameraRig;
class GameObject;
class Transform;
}  // namespace platform

// The dependency runs both ways: this component holds a Ref to the collider, and the collider
// reports back through MarkWallClipThisFrame(). Declaring it by name keeps the two headers from
// including each other.
class HeadsetCollider;

// Settings with no rule attached are public fields; those whose change may need a test or a reset
// sit behind setters, with an m-prefixed member holding the value. Positions are remembered in two
// separate pairs of queues, a long one for rewinds and a short one for push-backs, and each pair
// holds a rig position and a headset position for the same moment.
class Pendulor : public platform::Behaviour {
public:
    // The strings for these values are listed in the name table after the class, so a new
    // enumerator needs an entry there as well.
    enum class ArmSwingMode {
        BothButtonsBothControllers = 0,
        LeftButtonBothControllers = 1,
        RightButtonBothControllers = 2,
        OneButtonSameController = 3,
        OneButtonSameControllerExclusive = 4,
    };
    enum class ControllerSmoothingMode { Lowest = 0, Average = 1, AverageMinusHighest = 2 };
    // NONE is 9, not 0, so a zero-initialised or value-initialised PreventionReason reads as
    // CLIMBING. Give variables of this type an explicit NONE, and don't grow a history with
    // resize(), which would fill it with CLIMBING.
    enum class PreventionReason {
        CLIMBING = 0,
        FALLING = 1,
        INSTANT_CLIMBING = 2,
        INSTANT_FALLING = 3,
        OHAWAS = 4,
        HEADSET = 5,
        WALLWALK = 6,
        MANUAL = 7,
        NO_GROUND = 8,
        NONE = 9,
    };
    enum class PreventionMode { Rewind = 0, PushBack = 1 };
    enum class PreventionCheckType { CLIMBFALL = 0, WALLWALK = 1 };

    static constexpr float cFixedTimestep = 0.011111111f;  // 90 steps per second
    // At one entry per physics step, five entries reach back about 5 x 0.0111 = 0.056 s, which is
    // what "a few steps ago" amounts to for a push-back.
    static constexpr int cPreviousPushbackPositionSize = 5;
    static constexpr float cRequiredMovement = 3.0f;  // the tutorial's walk, world units

    // --- Settings (author-set; the defaults are a new component's).
    bool generalScaleWorldUnitsToCameraRigScale = false;
    bool generalAutoAdjustFixedTimestep = true;
    platform::Ref<platform::CameraRig> cameraRig;
    platform::Ref<platform::Transform> moveTarget;
    platform::Ref<platform::GameObject> headsetObject;
    bool armSwingNavigation = true;
    // LinearCurve() is declared further down, which is fine: default member initializers are
    // compiled as if the whole class had already been seen. It has to stay static, because it runs
    // while the object is still being built.
    platform::AnimationCurve armSwingControllerToMovementCurve = LinearCurve();
    bool controllerSmoothing = true;
    ControllerSmoothingMode controllerSmoothingMode = ControllerSmoothingMode::AverageMinusHighest;
    // A count of samples, not a time. With one sample per physics step, 3 samples cover about
    // 0.033 s; a larger cache smooths more but makes the walk answer the hands later.
    int controllerSmoothingCacheSize = 3;
    float movingInertiaTimeToStopAtMaxSpeed = 0.5f;
    // A duration, so a smaller number means a quicker stop. With the defaults this one is shorter
    // than the moving time, 0.35 s against 0.5 s.
    float stoppingInertiaTimeToStopAtMaxSpeed = 0.35f;
    // As a bit mask, -1 has every bit set, so the default leaves no layer out. Keeping the
    // player's own body and hands from counting as ground therefore can't rest on this default and
    // needs a separate test.
    int raycastGroundLayerMask = -1;
    bool raycastOnlyHeightAdjustWhileArmSwinging = false;

    // Kept apart from the ground mask so that a layer can count as floor without counting as wall,
    // or the reverse. Here too -1 selects every layer.
    int preventWallClipLayerMask = -1;
    PreventionMode preventWallClipMode = PreventionMode::PushBack;
    bool preventClimbing = true;
    bool preventFalling = true;
    bool preventWallWalking = true;
    PreventionMode instantHeightClimbPreventionMode = PreventionMode::PushBack;
    // The one mode that defaults to Rewind: a sudden drop goes several saved positions back, while
    // a sudden climb or a head in a wall defaults to a push-back.
    PreventionMode instantHeightFallPreventionMode = PreventionMode::Rewind;
    // Counts checks, not seconds, so the time it stands for depends on how often the slope checks
    // run. The wall-walk limit below is three times as large, so that check tolerates a longer run
    // of bad results.
    int checksNumClimbFallChecksOOBBeforeRewind = 5;
    int checksNumWallWalkChecksOOBBeforeRewind = 15;
    bool pushBackOverride = true;
    float pushBackOverrideRefillPerSec = 30.0f;
    // With the refill rate of 30 per second, an empty bucket is full again after 90 / 30 = 3 s.
    // mPushBackOverrideValue starts from its own literal 90, so a new default here means changing
    // that one too.
    float pushBackOverrideMaxTokens = 90.0f;
    bool rewindDontSaveUnsafeClimbFallPositions = true;
    bool rewindDontSaveUnsafeWallWalkPositions = true;
    int rewindNumSavedPositionsToStore = 28;
    // Must stay below the number stored, or the history can't reach back that far. Seven steps
    // between positions at least 0.05 apart come to 0.35 units of path or more, and the 28 stored
    // span at least 27 x 0.05 = 1.35.
    int rewindNumSavedPositionsToRewind = 7;
    float rewindFadeOutSec = 0.15f;
    // Together with the fade-out, the default fades last 0.15 + 0.35 = 0.5 s.
    float rewindFadeInSec = 0.35f;

    // Hands each setting to the visitor as a name and a reference, so one list can serve any
    // visitor that accepts such a pair. A visitor that writes goes straight to the member and
    // bypasses the setter: no range test and no reset happens here. The strings are the outside
    // names of the settings, so a member can be renamed freely while a changed string no longer
    // matches existing content.
    template <class V>
    void Fields(V& v) {
        // The base class lists its own fields first; without this call they would be missing from
        // every visit.
        Behaviour::Fields(v);
        v("generalScaleWorldUnitsToCameraRigScale", generalScaleWorldUnitsToCameraRigScale);
        v("generalAutoAdjustFixedTimestep", generalAutoAdjustFixedTimestep);
        v("cameraRig", cameraRig);
        v("moveTarget", moveTarget);
        v("headsetObject", headsetObject);
        v("armSwingNavigation", armSwingNavigation);
        v("armSwingMode", mArmSwingMode);
        v("armSwingControllerToMovementCurve", armSwingControllerToMovementCurve);
        v("armSwingControllerSpeedForMaxSpeed", mArmSwingControllerSpeedForMaxSpeed);
        v("armSwingMaxSpeed", mArmSwingMaxSpeed);
        v("armSwingBothControllersCoefficient", mArmSwingBothControllersCoefficient);
        v("armSwingSingleControllerCoefficient", mArmSwingSingleControllerCoefficient);
        v("controllerSmoothing", controllerSmoothing);
        v("controllerSmoothingMode", controllerSmoothingMode);
        v("controllerSmoothingCacheSize", controllerSmoothingCacheSize);
        v("movingInertia", mMovingInertia);
        v("movingInertiaTimeToStopAtMaxSpeed", movingInertiaTimeToStopAtMaxSpeed);
        v("stoppingInertia", mStoppingInertia);
        v("stoppingInertiaTimeToStopAtMaxSpeed", stoppingInertiaTimeToStopAtMaxSpeed);
        v("raycastGroundLayerMask", raycastGroundLayerMask);
        v("raycastMaxLength", mRaycastMaxLength);
        v("raycastAverageHeightCacheSize", mRaycastAverageHeightCacheSize);
        v("raycastOnlyHeightAdjustWhileArmSwinging", raycastOnlyHeightAdjustWhileArmSwinging);
        // The pause flags are visited like any other setting, so content can start a component
        // with arm swinging or height adjustment already paused.
        v("armSwingingPaused", mArmSwingingPaused);
        v("playAreaHeightAdjustmentPaused", mPlayAreaHeightAdjustmentPaused);
        v("useNonLinearMovementCurve", mUseNonLinearMovementCurve);
        v("preventWallClip", mPreventWallClip);
        v("preventWallClipLayerMask", preventWallClipLayerMask);
        v("preventWallClipMode", preventWallClipMode);
        v("preventWallClipHeadsetColliderRadius", mPreventWallClipHeadsetColliderRadius);
        v("preventWallClipMinAngleToTrigger", mPreventWallClipMinAngleToTrigger);
        v("preventClimbing", preventClimbing);
        v("preventClimbingMaxAnglePlayerCanClimb", mPreventClimbingMaxAnglePlayerCanClimb);
        v("preventFalling", preventFalling);
        v("preventFallingMaxAnglePlayerCanFall", mPreventFallingMaxAnglePlayerCanFall);
        v("preventWallWalking", preventWallWalking);
        v("instantHeightMaxChange", mInstantHeightMaxChange);
        v("instantHeightClimbPreventionMode", instantHeightClimbPreventionMode);
        v("instantHeightFallPreventionMode", instantHeightFallPreventionMode);
        v("checksNumClimbFallChecksOOBBeforeRewind", checksNumClimbFallChecksOOBBeforeRewind);
        v("checksNumWallWalkChecksOOBBeforeRewind", checksNumWallWalkChecksOOBBeforeRewind);
        v("pushBackOverride", pushBackOverride);
        v("pushBackOverrideRefillPerSec", pushBackOverrideRefillPerSec);
        v("pushBackOverrideMaxTokens", pushBackOverrideMaxTokens);
        v("rewindMinDistanceChangeToSavePosition", mRewindMinDistanceChangeToSavePosition);
        v("rewindDontSaveUnsafeClimbFallPositions", rewindDontSaveUnsafeClimbFallPositions);
        v("rewindDontSaveUnsafeWallWalkPositions", rewindDontSaveUnsafeWallWalkPositions);
        v("rewindNumSavedPositionsToStore", rewindNumSavedPositionsToStore);
        v("rewindNumSavedPositionsToRewind", rewindNumSavedPositionsToRewind);
        v("rewindFadeOutSec", rewindFadeOutSec);
        v("rewindFadeInSec", rewindFadeInSec);
        v("preventionsPaused", mPreventionsPaused);
        v("anglePreventionsPaused", mAnglePreventionsPaused);
        // The list ends with the settings. Run-time state such as the position histories, the
        // token count and the button flags is left out on purpose of this list's role, so a
        // visitor neither sees nor overwrites it.
        v("wallClipPreventionPaused", mWallClipPreventionPaused);
    }

    // --- Properties whose setters test a range or reset state (out of range: a warning, no change).
    ArmSwingMode armSwingMode() const { return mArmSwingMode; }
    void SetArmSwingMode(ArmSwingMode mode);
    float armSwingControllerSpeedForMaxSpeed() const { return mArmSwingControllerSpeedForMaxSpeed; }
    // A plain store with no range test or warning, like the other setters written inline here;
    // whatever is passed takes effect at the next read.
    void SetArmSwingControllerSpeedForMaxSpeed(float v) { mArmSwingControllerSpeedForMaxSpeed = v; }
    float armSwingMaxSpeed() const { return mArmSwingMaxSpeed; }
    // Takes the speed before rig scaling. ScaledMaxSpeed() applies the scale on each read, so a
    // caller that passes an already scaled value gets the scale twice.
    void SetArmSwingMaxSpeed(float v) { mArmSwingMaxSpeed = v; }
    float armSwingBothControllersCoefficient() const { return mArmSwingBothControllersCoefficient; }
    void SetArmSwingBothControllersCoefficient(float v);
    float armSwingSingleControllerCoefficient() const { return mArmSwingSingleControllerCoefficient; }
    void SetArmSwingSingleControllerCoefficient(float v);
    bool movingInertia() const { return mMovingInertia; }
    void SetMovingInertia(bool on);
    bool stoppingInertia() const { return mStoppingInertia; }
    void SetStoppingInertia(bool on);
    float raycastMaxLength() const { return mRaycastMaxLength; }
    void SetRaycastMaxLength(float v) { mRaycastMaxLength = v; }
    int raycastAverageHeightCacheSize() const { return mRaycastAverageHeightCacheSize; }
    void SetRaycastAverageHeightCacheSize(int v);
    bool useNonLinearMovementCurve() const { return mUseNonLinearMovementCurve; }
    void SetUseNonLinearMovementCurve(bool on);
    bool armSwingingPaused() const { return mArmSwingingPaused; }
    void SetArmSwingingPaused(bool paused);
    bool playAreaHeightAdjustmentPaused() const { return mPlayAreaHeightAdjustmentPaused; }
    void SetPlayAreaHeightAdjustmentPaused(bool paused);

    bool preventWallClip() const { return mPreventWallClip; }
    void SetPreventWallClip(bool on);
    float preventWallClipMinAngleToTrigger() const { return mPreventWallClipMinAngleToTrigger; }
    void SetPreventWallClipMinAngleToTrigger(float degrees);
    float preventClimbingMaxAnglePlayerCanClimb() const { return mPreventClimbingMaxAnglePlayerCanClimb; }
    void SetPreventClimbingMaxAnglePlayerCanClimb(float degrees);
    float preventFallingMaxAnglePlayerCanFall() const { return mPreventFallingMaxAnglePlayerCanFall; }
    void SetPreventFallingMaxAnglePlayerCanFall(float degrees);
    float preventWallClipHeadsetColliderRadius() const { return mPreventWallClipHeadsetColliderRadius; }
    // Only stores the number; this setter itself does not touch a collider that already exists.
    void SetPreventWallClipHeadsetColliderRadius(float r) { mPreventWallClipHeadsetColliderRadius = r; }
    float instantHeightMaxChange() const { return mInstantHeightMaxChange; }
    void SetInstantHeightMaxChange(float v) { mInstantHeightMaxChange = v; }
    float rewindMinDistanceChangeToSavePosition() const { return mRewindMinDistanceChangeToSavePosition; }
    void SetRewindMinDistanceChangeToSavePosition(float v) { mRewindMinDistanceChangeToSavePosition = v; }
    bool wallClipPreventionPaused() const { return mWallClipPreventionPaused; }
    // Only stores the flag: the position and reason histories stay as they are when wall-clip
    // prevention is paused or resumed.
    void SetWallClipPreventionPaused(bool paused) { mWallClipPreventionPaused = paused; }
    bool preventionsPaused() const { return mPreventionsPaused; }
    void SetPreventionsPaused(bool paused);
    bool anglePreventionsPaused() const { return mAnglePreventionsPaused; }
    void SetAnglePreventionsPaused(bool paused);

    // --- Corrections.
    void triggerRewind(PreventionReason reason);
    // The reason comes from the caller, so code outside the checks can move the rig and still say
    // why; MANUAL is there among the reasons.
    void moveCameraRig(const platform::Vec3& newPosition, PreventionReason reason);
    PreventionReason currentPreventionReason() const { return mCurrentPreventionReason; }
    void SetCurrentPreventionReason(PreventionReason reason) { mCurrentPreventionReason = reason; }
    // No member stores the mode, so it is worked out on each call from the current reason and
    // settings. Set the reason before asking, or the answer belongs to the previous correction.
    PreventionMode currentPreventionMode() const;

    // --- Read-outs.
    bool SetupComplete() const { return mSetupComplete; }
    bool armSwinging() const { return mArmSwinging; }
    bool outOfBounds() const { return mOutOfBounds; }
    bool rewindInProgress() const { return mRewindInProgress; }
    float latestArtificialMovement() const { return mLatestArtificialMovement; }
    float pushBackOverrideValue() const { return mPushBackOverrideValue; }
    bool pushBackOverrideActive() const { return mPushBackOverrideActive; }
    // Counts rig positions only; it stands for the whole history as long as the headset queue is
    // kept the same length.
    size_t rewindHistorySize() const { return mRewindRigPositions.size(); }
    // This and the two accessors below lend out raw pointers without passing on ownership. Check
    // for null, above all before SetupComplete() is true, and don't keep them across frames.
    platform::GameObject* headset() const { return mHeadset.get(); }
    platform::Transform* rigObject() const { return mRigObject.get(); }
    HeadsetCollider* headsetCollider() const { return mHeadsetCollider.get(); }
    // Set by the headset collider within the physics step.
    void MarkWallClipThisFrame() { mWallClipThisFrame = true; }

    // --- Static helpers.
    static platform::Vec3 vector3XZOnly(const platform::Vec3& v) { return {v.x, 0, v.z}; }
    static platform::Vec3 getForwardXZ(float forwardDistance, const platform::Quat& direction);
    static float averageRaycastHitY(const std::deque<platform::Vec3>& hits);
    static platform::AnimationCurve LinearCurve();

    // The settings whose setters test a range, with the value a new component has: content
    // that sets one outside it gets the setter's warning and keeps the default.
    struct CheckedSetting {
        // A bare pointer, not a copy, so the text must outlive the table; a string literal does.
        const char* name;
        // The fallback repeats the default written at the member itself, so the two have to be
        // changed together.
        float min, max, fallback;
    };
    // Returns a reference, so the table must live beyond the call.
    static const std::vector<CheckedSetting>& CheckedSettings();

    // --- Lifecycle.
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    // Length and heading travel together because neither gives a motion alone. The same pair is
    // remembered in mLatestArtificialMovement and mLatestArtificialRotation.
    struct Swing {
        float distance;
        platform::Quat rotation;
    };
    enum class Hand { None, Left, Right };

    // Set-up (the frame after the first) and the settings check.
    void RigSetup();
    void SetupHeadsetCollider();
    void verifySettings();
    void ListenForRestarts();

    // Arm swinging.
    platform::Vec3 SwingMotion();
    // An empty result is distinct from a Swing of distance 0, so callers must test it before
    // reading either part.
    std::optional<Swing> SwingRule();
    // Both points must be in the same tracking space. Mixing in a world position would count
    // turning or moving the rig as a swing.
    float ControllerMovement(const platform::Vec3& previous, const platform::Vec3& current) const;
    float calculateMovement(float change, float speedForMax, float maxSpeed) const;
    Swing BothControllers() const;
    Swing SingleController(Hand hand) const;
    platform::Quat AverageControllerRotation() const;
    float MovingInertiaStep(float m);
    // Being const, it can't add to mControllerMovementResultHistory; a new sample has to be pushed
    // before the call if it is to count.
    float smoothedControllerMovement() const;
    // Also const: it returns a figure and leaves the remembered movement alone, so applying the
    // result is up to the caller.
    float InertiaDecay(float timeToStop) const;
    // For example, a maximum of 8 with a scale modifier of 0.5 gives 4 world units per second;
    // with the starting modifier of 1 the setting passes through unchanged.
    float ScaledMaxSpeed() const { return mArmSwingMaxSpeed * mCameraRigScaleModifier; }

    // Ground, height and the checks that run with it.
    std::optional<platform::Vec3> GroundRay(const platform::Vec3& from) const;
    void AdjustRig();
    // Takes a plain point where GroundRay() returns an optional, so it can only be called once a
    // ray has hit something. The same holds for the other checks that take a hit.
    void InstantHeightCheck(const platform::Vec3& hit);
    void SlopeChecks(const platform::Vec3& hit);
    PreventionReason SlopeVerdict(PreventionCheckType type, const platform::Vec3& hit, const platform::Vec3& other);
    void SwingStartHeightCheck(const platform::Vec3& hit);
    void SwingStartCorrection();
    void saveRewindPosition(bool forced);
    // Takes both positions in one call so the two push-back queues grow together.
    void PushPushBack(const platform::Vec3& rig, const platform::Vec3& head);
    void FillPushBack();

    // Corrections.
    void rewindPosition(PreventionMode mode);
    void BackInBounds();
    void FadeOut();
    // The elapsed time is passed in, so the refill follows time rather than the number of calls:
    // at 30 per second, a 0.0111 s step is worth about a third of a token.
    void RefillTokens(float dt);
    void TakeToken();
    void ClearChecks();
    void SeedHeightHistory();
    // Only reports, being const and returning a bool: a setter must test the result before it
    // stores the value.
    bool RangeOk(const char* prefix, float value, float min, float max) const;

    // Delayed calls, run by game time from Update; they wait while the object is inactive so a
    // correction in flight is never lost when the movement type changes.
    void After(float seconds, std::function<void()> call);
    void RunDelayedCalls();

    platform::Vec3 HeadPosition() const;
    // Read from the scene, not from a cached member, so a rig moved by other code is seen at the
    // next call.
    platform::Vec3 RigPosition() const;
    void SetRigPosition(const platform::Vec3& p);

    // Settings behind properties.
    ArmSwingMode mArmSwingMode = ArmSwingMode::OneButtonSameController;
    // In per-step terms, 3.0 per second is about 0.033 of hand travel in a 1/90 s step, and the
    // maximum speed of 8.0 below is about 0.089 of rig travel in the same step.
    float mArmSwingControllerSpeedForMaxSpeed = 3.0f;
    float mArmSwingMaxSpeed = 8.0f;
    float mArmSwingBothControllersCoefficient = 1.0f;
    float mArmSwingSingleControllerCoefficient = 0.7f;
    bool mMovingInertia = true;
    bool mStoppingInertia = true;
    float mRaycastMaxLength = 100.0f;
    // Trades smoothness for lag. With 3 entries, ground that rises by 0.3 in one step lifts the
    // average by 0.1, then 0.2, then the full 0.3.
    int mRaycastAverageHeightCacheSize = 3;
    bool mArmSwingingPaused = false;
    bool mPlayAreaHeightAdjustmentPaused = false;
    bool mUseNonLinearMovementCurve = true;
    bool mPreventWallClip = true;
    float mPreventWallClipHeadsetColliderRadius = 0.11f;
    float mPreventWallClipMinAngleToTrigger = 20.0f;
    // At 45 degrees the rise equals the run: 0.05 up over 0.05 forward is right at the limit. The
    // fall limit of 60 degrees is looser, about 1.73 down for each 1 forward.
    float mPreventClimbingMaxAnglePlayerCanClimb = 45.0f;
    float mPreventFallingMaxAnglePlayerCanFall = 60.0f;
    float mInstantHeightMaxChange = 0.2f;
    float mRewindMinDistanceChangeToSavePosition = 0.05f;
    bool mPreventionsPaused = false;
    bool mAnglePreventionsPaused = false;
    bool mWallClipPreventionPaused = false;

    // Arm-swing run-time state.
    platform::Ref<platform::Transform> mLeftController, mRightController;
    // The zeros are placeholders, not readings. A previous position must be filled from a real one
    // before the first difference is taken: a hand 1 m from the tracking origin would otherwise
    // seem to have moved 1 m in a single step, or 90 m/s.
    platform::Vec3 mLeftLocal{0}, mRightLocal{0}, mLeftPrevious{0}, mRightPrevious{0};
    bool mLeftButtonPressed = false, mRightButtonPressed = false;
    Hand mActiveSwingController = Hand::None;
    std::deque<float> mControllerMovementResultHistory;
    float mLatestArtificialMovement = 0;
    platform::Quat mLatestArtificialRotation{1, 0, 0, 0};
    // Starts at one physics step rather than zero, so a use before any step has been timed still
    // sees a realistic length.
    float mPreviousTimeDeltaTime = cFixedTimestep;
    bool mArmSwinging = false;
    float mCameraRigScaleModifier = 1.0f;
    std::deque<platform::Vec3> mHeadsetCenterRaycastHitHistoryHeight;
    // Empty means no hit has been recorded, which a zero vector could not express, since the
    // origin is a valid ground point.
    std::optional<platform::Vec3> mLastRaycastHitWhileArmSwinging;
    platform::Ref<platform::GameObject> mHeadset;
    platform::Ref<platform::Transform> mRigObject;
    platform::AnimationCurve mConfiguredCurve;
    float mRequiredMovement = cRequiredMovement;
    bool mHasSentMovementEvent = false;
    bool mSetupComplete = false;
    // -1 can't be a real frame number, so it marks the start frame as not recorded yet; 0 would be
    // ambiguous.
    int64_t mStartFrame = -1;
    bool mListeningForRestarts = false;
    platform::Subscription mRestartSubscription;

    // Prevention state.
    bool mOutOfBounds = false;
    bool mRewindInProgress = false;
    bool mWallClipThisFrame = false;
    bool mRewindThisFrame = false;
    PreventionReason mCurrentPreventionReason = PreventionReason::NONE;
    // Entry i of both queues describes one moment, so push, pop and clear them together. The rig
    // position alone isn't enough to put a player back, because the head moves inside the play
    // area: with rig 0 and head 1.0 saved, a head now 1.5 from the rig returns to 1.0 only if the
    // rig goes to -0.5.
    std::deque<platform::Vec3> mRewindRigPositions, mRewindHeadsetPositions;
    platform::Vec3 mLastSavedRigPosition{0}, mLastSavedHeadsetPosition{0};
    // The short history, bounded by cPreviousPushbackPositionSize; the two queues must stay in
    // step just like the rewind pair.
    std::deque<platform::Vec3> mPushBackRigPositions, mPushBackHeadsetPositions;
    platform::Vec3 mPreviousAngleCheckHeadsetPosition{0}, mPreviousAngleCheckCameraRigPosition{0};
    std::deque<platform::Vec3> mPreventionHitHistory;
    // Climb/fall and wall-walk verdicts have separate queues because their limits differ, 5 and 15
    // checks by default; one shared queue would let results of one kind count towards the other.
    std::deque<PreventionReason> mClimbFallPreventionReasonHistory;
    std::deque<PreventionReason> mWallWalkPreventionReasonHistory;
    float mLatestCenterChangeAngle = 0;
    float mLatestSideChangeAngle = 0;
    // Starts with a full bucket for the default maximum, so push-backs are available from the
    // first step.
    float mPushBackOverrideValue = 90.0f;
    bool mPushBackOverrideActive = false;
    platform::Ref<HeadsetCollider> mHeadsetCollider;

    // `at` is a point in game time, not a remaining delay, and a double for that reason: after ten
    // hours (36000 s) a float moves in steps of about 0.004 s, coarse beside a 0.15 s fade.
    struct Delayed {
        double at;
        std::function<void()> call;
    };
    // A call being run may itself use After() and grow this vector, which can move its storage, so
    // no reference or iterator into it may be held across a call.
    std::vector<Delayed> mDelayed;
};

// The strings are written out separately from the enumerators: renaming an enumerator leaves its
// text alone, while changing a string changes the name that content has to use.
CABIN_ENUM_NAMES(Pendulor::ArmSwingMode,
                 {Pendulor::ArmSwingMode::BothButtonsBothControllers, "BothButtonsBothControllers"},
                 {Pendulor::ArmSwingMode::LeftButtonBothControllers, "LeftButtonBothControllers"},
                 {Pendulor::ArmSwingMode::RightButtonBothControllers, "RightButtonBothControllers"},
                 {Pendulor::ArmSwingMode::OneButtonSameController, "OneButtonSameController"},
                 {Pendulor::ArmSwingMode::OneButtonSameControllerExclusive, "OneButtonSameControllerExclusive"});
CABIN_ENUM_NAMES(Pendulor::ControllerSmoothingMode, {Pendulor::ControllerSmoothingMode::Lowest, "Lowest"},
                 {Pendulor::ControllerSmoothingMode::Average, "Average"},
                 {Pendulor::ControllerSmoothingMode::AverageMinusHighest, "AverageMinusHighest"});
// No setting in Fields() has this type, so these names serve uses other than the settings list.
// All ten reasons are listed, NONE included.
CABIN_ENUM_NAMES(Pendulor::PreventionReason, {Pendulor::PreventionReason::CLIMBING, "CLIMBING"},
                 {Pendulor::PreventionReason::FALLING, "FALLING"},
                 {Pendulor::PreventionReason::INSTANT_CLIMBING, "INSTANT_CLIMBING"},
                 {Pendulor::PreventionReason::INSTANT_FALLING, "INSTANT_FALLING"},
                 {Pendulor::PreventionReason::OHAWAS, "OHAWAS"}, {Pendulor::PreventionReason::HEADSET, "HEADSET"},
                 {Pendulor::PreventionReason::WALLWALK, "WALLWALK"}, {Pendulor::PreventionReason::MANUAL, "MANUAL"},
                 {Pendulor::PreventionReason::NO_GROUND, "NO_GROUND"}, {Pendulor::PreventionReason::NONE, "NONE"});
// Shared by the three mode settings: wall clip, sudden climb and sudden fall. PreventionCheckType
// and Hand have no table here, so they have no names to look up.
CABIN_ENUM_NAMES(Pendulor::PreventionMode, {Pendulor::PreventionMode::Rewind, "Rewind"},
                 {Pendulor::PreventionMode::PushBack, "PushBack"});

// VrService: the simulated headset of one runtime (rt.Service<VrService>()). In the input phase
// of each frame it polls its driver, keeps this frame's and last frame's buttons, applies the
// tracked poses to the camera rig's anchors (through the recentre offset) and feeds the
// keyboard. Without a driver the headset stands still with no buttons held.
//
// The headset is the truth for poses in tracking space; the rig places tracking space in the
// world. Vibration set by game code is kept per controller until changed, for inspection.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrTypes.h"

namespace platform {

class CameraRig;
class DistanceGrabbable;

class VrService : public RuntimeService {
public:
    explicit VrService(Runtime& runtime);

    void SetDriver(std::unique_ptr<VrDriver> driver) { mDriver = std::move(driver); }
    VrDriver* driver() const { return mDriver.get(); }
    void PollInput() override;

    // --- Buttons, on a controller (Active: the active controllers).
    bool Get(uint32_t buttons, VrController c = VrController::Active) const;
    bool GetDown(uint32_t buttons, VrController c = VrController::Active) const;
    bool GetUp(uint32_t buttons, VrController c = VrController::Active) const;
    VrController activeController() const { return mActive; }
    void SetActiveController(VrController c) { mActive = c; }

    // --- Vibration: kept per controller (LTouch, RTouch; Touch sets both).
    void SetControllerVibration(float frequency, float amplitude, VrController c);
    Vibration vibration(VrController c) const;

    // --- Headset state.
    bool hasInputFocus() const { return mFrame.inputFocus; }
    // The current head position and yaw become the tracking origin.
    void RecenterPose();
    int recenterCount() const { return mRecenters; }
    // The raw pose that counts as the tracking origin since the last recentre.
    const Pose& origin() const { return mOrigin; }
    Event<> OnRecentered;  // also the boundary's tracking-changed signal

    // --- Play-area boundary, in tracking space.
    bool boundaryConfigured() const { return mBoundaryConfigured; }
    const std::vector<Vec3>& boundaryPoints() const { return mBoundary; }
    void SetBoundary(bool configured, std::vector<Vec3> points);

    // --- Tracked poses in tracking space (after the recentre offset).
    Pose headPose() const { return Apply(mFrame.head); }
    Pose handPose(VrController c) const { return Apply(c == VrController::LTouch ? mFrame.leftHand : mFrame.rightHand); }
    // Where the controller points: its ray's start and direction (the hand, unless tracked apart).
    Pose aimPose(VrController c) const;
    const VrFrameInput& rawFrame() const { return mFrame; }

    // --- The rig the poses drive (the first one enabled).
    void Register(CameraRig& rig);
    void Unregister(CameraRig& rig);
    CameraRig* rig() const { return mRig.get(); }

    // --- Distance grabbables that hands may target.
    void AddDistanceGrabbable(DistanceGrabbable& g);
    void RemoveDistanceGrabbable(DistanceGrabbable& g);
    const std::vector<Ref<DistanceGrabbable>>& distanceGrabbables() const { return mDistanceGrabbables; }

private:
    Pose Apply(const Pose& raw) const;
    void ApplyToRig();

    Runtime& mRuntime;
    std::unique_ptr<VrDriver> mDriver;
    VrFrameInput mFrame;
    uint32_t mPrevious = 0;
    VrController mActive = VrController::Touch;
    Vibration mVibration[2];
    Pose mOrigin;  // the raw pose that counts as the tracking origin
    int mRecenters = 0;
    bool mBoundaryConfigured = false;
    std::vector<Vec3> mBoundary;
    Ref<CameraRig> mRig;
    std::vector<Ref<DistanceGrabbable>> mDistanceGrabbables;
};

// The current runtime's headset, as free functions for game code.
namespace Vr {
VrService& Service();
bool Get(uint32_t buttons, VrController c = VrController::Active);
bool GetDown(uint32_t buttons, VrController c = VrController::Active);
bool GetUp(uint32_t buttons, VrController c = VrController::Active);
void SetControllerVibration(float frequency, float amplitude, VrController c);
bool hasInputFocus();
void RecenterPose();
}  // namespace Vr

}  // namespace platform

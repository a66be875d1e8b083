/*
 * Turns a driver's raw frame into button queries, recentred poses and rig anchor transforms.
 * PollInput sets the order: keep the old buttons, poll, feed the keyboard, take a new boundary,
 * recentre, then move the rig. The stored frame stays raw and poses pass through mOrigin when
 * read, so a recentre shifts head, hands and aims together. Button edges compare the stored frame
 * with mPrevious, so they hold until the next poll.
 */
#include "platform/vr/VrService.h"

#include <utility>

#include "platform/core/Transform.h"
#include "platform/input/Keyboard.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/Grabbable.h"

namespace platform {

namespace {

constexpr std::pair<const char*, uint32_t> kButtonNames[] = {
    {"A", ButtonA}, {"B", ButtonB}, {"X", ButtonX}, {"Y", ButtonY}, {"Start", ButtonStart},
    {"LIndexTrigger", LIndexTrigger}, {"RIndexTrigger", RIndexTrigger},
    {"LHandTrigger", LHandTrigger}, {"RHandTrigger", RHandTrigger},
    {"LThumbstickUp", LThumbstickUp}, {"LThumbstickDown", LThumbstickDown},
    {"LThumbstickLeft", LThumbstickLeft}, {"LThumbstickRight", LThumbstickRight},
    {"RThumbstickUp", RThumbstickUp}, {"RThumbstickDown", RThumbstickDown},
    {"RThumbstickLeft", RThumbstickLeft}, {"RThumbstickRight", RThumbstickRight},
    {"LThumbstick", LThumbstick}, {"RThumbstick", RThumbstick},
};

constexpr uint32_t kLeftButtons = ButtonX | ButtonY | ButtonStart | LIndexTrigger | LHandTrigger | LThumbstickUp |
                                  LThumbstickDown | LThumbstickLeft | LThumbstickRight | LThumbstick;
constexpr uint32_t kRightButtons = ButtonA | ButtonB | RIndexTrigger | RHandTrigger | RThumbstickUp |
                                   RThumbstickDown | RThumbstickLeft | RThumbstickRight | RThumbstick;

// Flattens the forward direction onto the floor, which drops pitch and roll. Looking straight up
// or down leaves almost no horizontal part to normalise, so the result is then no turn at all.
Quat YawOf(const Quat& q) {
    Vec3 f = q * Math::Forward();
    f.y = 0;
    if (glm::length(f) < 1e-5f) return Math::Identity();
    return Math::LookRotation(glm::normalize(f));
}

}  // namespace

uint32_t RawButtonFromName(const std::string& name) {
    for (auto& [n, b] : kButtonNames)
        if (name == n) return b;
    return 0;
}

// Names come out in table order, not bit order: ButtonStart | LThumbstick | LThumbstickUp gives
// "Start|LThumbstickUp|LThumbstick". Bits missing from the table are skipped.
std::string RawButtonNames(uint32_t buttons) {
    std::string out;
    for (auto& [n, b] : kButtonNames)
        if (buttons & b) out += (out.empty() ? "" : "|") + std::string(n);
    return out.empty() ? "None" : out;
}

// Active yields 0 here, as None does, so callers must first replace it with the active controller.
uint32_t ButtonsOf(VrController c) {
    switch (c) {
        case VrController::LTouch: return kLeftButtons;
        case VrController::RTouch: return kRightButtons;
        case VrController::Touch: return kLeftButtons | kRightButtons;
        default: return 0;
    }
}

VrService::VrService(Runtime& runtime) : mRuntime(runtime) {
    // Made here, not from inside another service's hook, where adding a service is unsafe.
    runtime.Service<Keyboard>();
    runtime.Service<PhysicsWorld>();
}

void VrService::PollInput() {
    // Must come before the poll overwrites the buttons, or GetDown and GetUp would find no
    // difference.
    mPrevious = mFrame.buttons;
    if (mDriver) mDriver->Poll(mRuntime.time().unscaledTime, mFrame);
    mRuntime.Service<Keyboard>().Feed(mFrame.keys);
    if (mFrame.boundaryChanged) {
        // Lowered once taken, so a driver that leaves the field untouched does not set the same
        // boundary again next frame.
        mFrame.boundaryChanged = false;
        SetBoundary(mFrame.boundaryConfigured, mFrame.boundary);
    }
    // The flag is not lowered here: a driver must clear it itself, or every poll recentres again.
    if (mFrame.recenter) RecenterPose();
    ApplyToRig();
}

Pose VrService::aimPose(VrController c) const {
    const bool left = c == VrController::LTouch;
    if (!mFrame.aimTracked) return handPose(left ? VrController::LTouch : VrController::RTouch);
    return Apply(left ? mFrame.leftAim : mFrame.rightAim);
}

// One held button out of several is enough.
bool VrService::Get(uint32_t buttons, VrController c) const {
    const uint32_t mask = ButtonsOf(c == VrController::Active ? mActive : c);
    return (mFrame.buttons & buttons & mask) != 0;
}

// Edges are judged per button: with A held and B newly pressed, asking for A | B is true.
bool VrService::GetDown(uint32_t buttons, VrController c) const {
    const uint32_t mask = ButtonsOf(c == VrController::Active ? mActive : c);
    return (mFrame.buttons & ~mPrevious & buttons & mask) != 0;
}

bool VrService::GetUp(uint32_t buttons, VrController c) const {
    const uint32_t mask = ButtonsOf(c == VrController::Active ? mActive : c);
    return (~mFrame.buttons & mPrevious & buttons & mask) != 0;
}

void VrService::SetControllerVibration(float frequency, float amplitude, VrController c) {
    const Vibration v{std::clamp(frequency, 0.0f, 1.0f), std::clamp(amplitude, 0.0f, 1.0f)};
    if (c == VrController::Active) c = mActive;
    if (c == VrController::LTouch || c == VrController::Touch) mVibration[0] = v;
    if (c == VrController::RTouch || c == VrController::Touch) mVibration[1] = v;
}

// Anything but LTouch reads the right controller's value, Touch and Active included.
Vibration VrService::vibration(VrController c) const {
    return c == VrController::LTouch ? mVibration[0] : mVibration[1];
}

void VrService::RecenterPose() {
    // Height stays out of the origin, so a head at (1, 1.7, 2) becomes (0, 1.7, 0) and keeps its
    // distance from the floor.
    mOrigin.position = Vec3(mFrame.head.position.x, 0, mFrame.head.position.z);
    mOrigin.rotation = YawOf(mFrame.head.rotation);
    ++mRecenters;
    // Moves the anchors first, so listeners already see the recentred rig.
    ApplyToRig();
    OnRecentered.Invoke();
}

void VrService::SetBoundary(bool configured, std::vector<Vec3> points) {
    mBoundaryConfigured = configured;
    mBoundary = std::move(points);
    OnRecentered.Invoke();
}

// Subtracts before turning back, since the offset is measured in raw axes.
Pose VrService::Apply(const Pose& raw) const {
    const Quat inv = glm::inverse(mOrigin.rotation);
    return Pose{inv * (raw.position - mOrigin.position), glm::normalize(inv * raw.rotation)};
}

void VrService::Register(CameraRig& rig) {
    // A later rig is ignored while one is held, and is not promoted when that one leaves; it has
    // to register again.
    if (!mRig) mRig.Reset(&rig);
    ApplyToRig();
}

void VrService::Unregister(CameraRig& rig) {
    if (mRig.get() == &rig) mRig.Reset();
}

void VrService::AddDistanceGrabbable(DistanceGrabbable& g) { mDistanceGrabbables.emplace_back(&g); }

void VrService::RemoveDistanceGrabbable(DistanceGrabbable& g) {
    // Also sweeps out references that have gone empty.
    std::erase_if(mDistanceGrabbables, [&g](const Ref<DistanceGrabbable>& r) { return !r || r.get() == &g; });
}

void VrService::ApplyToRig() {
    CameraRig* rig = mRig.get();
    if (!rig) return;
    auto set = [](Transform* t, const Pose& p) {
        if (!t) return;
        t->SetLocalPosition(p.position);
        t->SetLocalRotation(p.rotation);
    };
    set(rig->centerEyeAnchor(), headPose());
    set(rig->leftHandAnchor(), handPose(VrController::LTouch));
    set(rig->rightHandAnchor(), handPose(VrController::RTouch));
}

namespace Vr {
VrService& Service() { return Runtime::Current()->Service<VrService>(); }
bool Get(uint32_t buttons, VrController c) { return Service().Get(buttons, c); }
bool GetDown(uint32_t buttons, VrController c) { return Service().GetDown(buttons, c); }
bool GetUp(uint32_t buttons, VrController c) { return Service().GetUp(buttons, c); }
void SetControllerVibration(float frequency, float amplitude, VrController c) {
    Service().SetControllerVibration(frequency, amplitude, c);
}
bool hasInputFocus() { return Service().hasInputFocus(); }
void RecenterPose() { Service().RecenterPose(); }
}  // namespace Vr

}  // namespace platform

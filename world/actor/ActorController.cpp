#include "world/actor/ActorController.h"

#include "net/ActorNetworkedData.h"
#include "net/HeadPositionUpdater.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Transform.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/VrService.h"
#include "vrui/VrHandControls.h"

CABIN_REGISTER_COMPONENT(ActorController);

namespace Log = platform::Log;

void ActorController::Awake() {
    TelvoSingleton::Awake();
    const int count = static_cast<int>(movementControllers.size());
    const int stored = SavedMovementType();
    std::string name;
    if (count > 0) {
        const int index = ((stored % count) + count) % count;
        if (auto* system = movementControllers[index].get()) name = system->name();
    }
    Log::Info("ActorController: Setting initial movement type " + name);
    SetActiveControls(stored);
}

void ActorController::ListenToRotation(platform::Event<float>& rotation) {
    mRotation = rotation.Add([this](float amount) { OnRotationRegistered.Invoke(amount); });
}

void ActorController::Update() {
    if (!VrHandControls::GetDown(VrHandControls::SwitchControlsButton)) return;
    if (!mMovementEnabled || !IsMovementSwitchEnabled) return;
    SetActiveControls(mCurrentControlSystem + 1);
}

int ActorController::SavedMovementType() const {
    return platform::Settings::Current().GetInt(mMOVEMENT_TYPE_KEY, mDefaultMovementType);
}

void ActorController::SetSavedMovementType(int type) { platform::Settings::Current().SetInt(mMOVEMENT_TYPE_KEY, type); }

void ActorController::SetActiveControls(int index) {
    const int count = static_cast<int>(movementControllers.size());
    const int type = count == 0 ? index : ((index % count) + count) % count;
    mCurrentControlSystem = type;
    SetSavedMovementType(type);
    std::string name;
    for (int i = 0; i < count; ++i) {
        platform::GameObject* system = movementControllers[i].get();
        if (!system) continue;
        system->SetActive(i == type);
        if (i == type) name = system->name();
    }
    OnMovementSwitched.Invoke(name);
}

void ActorController::DeactivateControls() {
    for (auto& system : movementControllers)
        if (system) system->SetActive(false);
    OnMovementSwitched.Invoke("");
}

void ActorController::SetMovementEnabled(bool active) {
    Log::Warning(std::string("ACTOR CONTROLLER: setting movement ") + (active ? "True" : "False"));
    mMovementBlockers += active ? 1 : -1;
    mMovementEnabled = active;
    // Every disable needs its own enable before the player can move again.
    if (!active || mMovementBlockers < 0) {
        DeactivateControls();
    } else {
        SetActiveControls(mCurrentControlSystem);
    }
}

void ActorController::SetDefaultMovementType() { SetActiveControls(mDefaultMovementType); }

void ActorController::RestartMovement() {
    OnMovementRestarted.Invoke();
    SetActiveControls(SavedMovementType());
}

void ActorController::SetPosition(const platform::Transform& target) {
    transform().SetPositionAndRotation(target.position(), target.rotation());
    // The head follower would drag the body back under the old head position while the
    // tracking pose is recentred; it resumes once the new pose has settled.
    if (auto* follower = gameObject().GetComponentInChildren<HeadPositionUpdater>(true)) follower->SetEnabled(false);
    platform::Vr::RecenterPose();
    // The tracking space is put on the target too: the head follower shifts it about under a
    // body that may be tilted (the death view), and an offset left from the last place would
    // carry over here, lifting the player off the ground or standing them metres away.
    if (auto* rig = gameObject().GetComponentInChildren<platform::CameraRig>(true))
        if (platform::Transform* space = rig->trackingSpace())
            space->SetPositionAndRotation(target.position(), platform::Math::Identity());
    StopRoutine(mResumeHead);
    mResumeHead = StartRoutine(ResumeHeadFollower());
}

platform::Routine ActorController::ResumeHeadFollower() {
    co_await platform::Seconds(cHeadFollowerPause);
    mResumeHead = 0;
    if (auto* follower = gameObject().GetComponentInChildren<HeadPositionUpdater>(true)) follower->SetEnabled(true);
}

void ActorController::Die() {
    if (ActorNetworkedData* data = ActorNetworkedData::Get())
        data->SendEndingOverNetwork(ActorNetworkedData::GameEndState::ActorLost);
}

/*
 * Teaches the controls as a chain of steps, from the requirements page to teleporting and turning,
 * and ends by handing over to the map hint. A step subscribes to one or two game events in
 * OnEnter, waits for the player to do the thing, and asks for the next step; OnExit drops what is
 * still subscribed. The pop-up steps move on through ScaleOutTo, so they remain the current step
 * until the panel has had time to shrink.
 */
#include "tutorial/steps/ControlSteps.h"

#include "platform/content/Registry.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialPanel.h"
#include "tutorial/steps/TutorialStepSupport.h"
#include "vrui/ActorView.h"
#include "world/actor/ActorController.h"
#include "world/items/ItemController.h"
#include "world/items/TorchController.h"

CABIN_REGISTER_COMPONENT(Tut01_Requirements);
CABIN_REGISTER_COMPONENT(Tut02_PickUpTorch);
CABIN_REGISTER_COMPONENT(Tut03_ReleaseTorch);
CABIN_REGISTER_COMPONENT(Tut04_ArmMovement);
CABIN_REGISTER_COMPONENT(Tut05_SwitchMovement);
CABIN_REGISTER_COMPONENT(Tut06_TeleMovement);

using TelvoStudios::ItemSystem::ICollectable;
using TelvoStudios::ItemSystem::ItemController;
using TelvoStudios::ItemSystem::ItemType;
using TelvoStudios::ItemSystem::TorchController;

namespace {
// Null when there is no controller, so callers check the result.
TutorialPanel* Panel() {
    TutorialController* controller = TutorialController::Get();
    return controller ? controller->GetTutorialPanel() : nullptr;
}
}  // namespace

void Tut01_Requirements::OnEnter() {
    TutorialPanel* panel = Panel();
    if (panel) {
        mPanel = panel->OnChangeState.Add([](bool open) {
            // Show below raises this same event with true, which is ignored; only closing the
            // panel moves the tutorial on.
            if (!open) tutorial_steps::GoTo(TutorialState::Tut02_PickUpTorch);
        });
        panel->Show(true);
    }
    if (ActorView* view = tutorial_steps::View()) view->HideActiveScreen(false);
}

void Tut01_Requirements::OnExit(TutorialState) { mPanel.Reset(); }

void Tut02_PickUpTorch::OnEnter() {
    Tutorial_PopUpBase::OnEnter();
    if (ItemController* items = ItemController::Get())
        mGrabbed = items->OnItemGrabbed.Add([this](ICollectable& item) {
            if (item.GetItemType() != ItemType::torch) return;
            // Dropped at once, because the step stays current during the shrink and a second grab
            // would start another scale-out.
            mGrabbed.Reset();
            ScaleOutTo(TutorialState::Tut03_ReleaseTorch);
        });
    if (TorchController* torch = TorchController::Get()) torch->SetOutline(true);
}

void Tut02_PickUpTorch::OnExit(TutorialState) {
    mGrabbed.Reset();
    // The outline stays on through the scale-out and is cleared here, whichever way the step is
    // left.
    if (TorchController* torch = TorchController::Get()) torch->SetOutline(false);
}

void Tut03_ReleaseTorch::OnEnter() {
    Tutorial_PopUpBase::OnEnter();
    if (ItemController* items = ItemController::Get())
        mEquipped = items->OnItemEquipped.Add([this](ICollectable& item) {
            // Letting go of the torch is not enough: the step waits until the torch is equipped.
            if (item.GetItemType() != ItemType::torch) return;
            mEquipped.Reset();
            ScaleOutTo(TutorialState::Tut04_ArmMovement);
        });
}

void Tut03_ReleaseTorch::OnExit(TutorialState) { mEquipped.Reset(); }

void Tut04_ArmMovement::OnEnter() {
    Tutorial_PopUpBase::OnEnter();
    ActorController* actor = ActorController::Get();
    if (!actor) return;
    // Movement is set to its default type and enabled before listening, since the step can end
    // only once the player moves.
    actor->SetDefaultMovementType();
    actor->SetMovementEnabled(true);
    mWalked = actor->OnArmMovementRegistered.Add([this] {
        mWalked.Reset();
        ScaleOutTo(TutorialState::Tut05_SwitchMovement);
    });
}

void Tut04_ArmMovement::OnExit(TutorialState) { mWalked.Reset(); }

void Tut05_SwitchMovement::OnEnter() {
    Tutorial_PopUpBase::OnEnter();
    ActorController* actor = ActorController::Get();
    if (!actor) return;
    // OnExit leaves this on, so switching remains available after the step.
    actor->IsMovementSwitchEnabled = true;
    mSwitched = actor->OnMovementSwitched.Add([this](const std::string&) {
        mSwitched.Reset();
        ScaleOutTo(TutorialState::Tut06_TeleMovement);
    });
}

void Tut05_SwitchMovement::OnExit(TutorialState) { mSwitched.Reset(); }

void Tut06_TeleMovement::OnEnter() {
    Tutorial_PopUpBase::OnEnter();
    mDone = false;
    ActorController* actor = ActorController::Get();
    if (!actor) return;
    mTeleported = actor->OnTeleportRegistered.Add([this] {
        mTeleportDone = true;
        Registered();
    });
    mRotated = actor->OnRotationRegistered.Add([this](float) {
        mRotationDone = true;
        Registered();
    });
}

// Teleport and turn may come in either order. A teleport first sets its flag and returns here
// because no turn is recorded; the first turn then completes the pair. Both subscriptions stay
// live until OnExit, so mDone is what turns away further events during the scale-out.
void Tut06_TeleMovement::Registered() {
    if (mDone || !mTeleportDone || !mRotationDone) return;
    mDone = true;  // one scale-out, however many turns follow
    ScaleOutTo(TutorialState::Hint07_PickUpMap);
}

void Tut06_TeleMovement::OnExit(TutorialState) {
    mTeleported.Reset();
    mRotated.Reset();
}

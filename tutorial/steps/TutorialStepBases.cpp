/*
 * Gives the steps their way to the VR view and the state machine, and the shared behaviour of
 * pop-up and hint steps. The helpers look everything up afresh on each call and accept that any
 * link may be absent, so a step entered without a view shows nothing instead of failing. A pop-up
 * fills the how-to-play panel and leaves through ScaleOut; a hint keeps the game-loop screen in
 * mGameLoopScreen for its subclasses.
 */
#include "tutorial/TutorialController.h"
#include "tutorial/steps/Tutorial_HintBase.h"
#include "tutorial/steps/Tutorial_PopUpBase.h"
#include "tutorial/steps/TutorialStepSupport.h"
#include "ui/TelvoUIManagerVR.h"
#include "vrui/ActorScreenContracts.h"
#include "vrui/ActorView.h"

namespace tutorial_steps {

ActorView* View() {
    TelvoUIManagerVR* ui = TelvoUIManagerVR::Get();
    return ui ? ui->ActiveViewAs<ActorView>() : nullptr;
}

// Without a controller or machine the request is dropped silently.
void GoTo(TutorialState state) {
    if (TutorialController* controller = TutorialController::Get())
        if (TutorialStateMachine* machine = controller->GetTutorialStateMachine()) machine->ChangeState(state);
}

TutorialState Current() {
    const TutorialController* controller = TutorialController::Get();
    const TutorialStateMachine* machine = controller ? controller->GetTutorialStateMachine() : nullptr;
    return machine ? machine->CurrentState() : TutorialState::None;
}

}  // namespace tutorial_steps

void Tutorial_PopUpBase::OnEnter() {
    ActorView* view = tutorial_steps::View();
    if (!view) return;
    view->ShowScreen(ActorViewScreenIds::VR_HowToPlay);
    if (auto* screen = view->GetScreenAs<IActor_HowToPlayScreen>(ActorViewScreenIds::VR_HowToPlay)) {
        screen->SetTitle(_TitleText);
        screen->SetText(_BodyText);
        screen->SetLeftImage(_CompanionImage_Left);
        screen->SetRightImage(_CompanionImage_Right);
    }
}

// The wait starts even when there is no panel to hide, so the callback still runs and the tutorial
// cannot get stuck on a missing view.
void Tutorial_PopUpBase::ScaleOut(std::function<void()> onScaleComplete) {
    if (ActorView* view = tutorial_steps::View())
        if (auto* screen = view->GetScreenAs<IActor_HowToPlayScreen>(ActorViewScreenIds::VR_HowToPlay))
            screen->HidePanel();
    StartRoutine(AfterScale(std::move(onScaleComplete)));
}

void Tutorial_PopUpBase::ScaleOutTo(TutorialState next) {
    ScaleOut([next] { tutorial_steps::GoTo(next); });
}

// Takes the callback by value, so the routine owns it during the wait, after ScaleOut has
// returned.
platform::Routine Tutorial_PopUpBase::AfterScale(std::function<void()> onScaleComplete) {
    co_await platform::Seconds(mScaleDelay);
    if (onScaleComplete) onScaleComplete();
}

void Tutorial_HintBase::OnEnter() {
    ActorView* view = tutorial_steps::View();
    // mGameLoopScreen stays as it was here, null on a first entry, which is why subclasses test it
    // before use.
    if (!view) return;
    view->ShowScreen(ActorViewScreenIds::VR_GameLoop);
    mGameLoopScreen = view->GetScreenAs<IActor_GameLoopScreen>(ActorViewScreenIds::VR_GameLoop);
    if (_ShowMessageOnEnter && mGameLoopScreen) {
        mGameLoopScreen->SetMessageText(_BodyText);
        mGameLoopScreen->ShowMessage(false, false);
    }
}

// Hides just what OnEnter showed; a hint with _ShowMessageOnEnter off has to hide its own
// messages.
void Tutorial_HintBase::OnExit(TutorialState) {
    if (_ShowMessageOnEnter && mGameLoopScreen) mGameLoopScreen->HideMessage(false, false);
}

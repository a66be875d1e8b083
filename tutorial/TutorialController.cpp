/*
 * Runs the tutorial from the room check to the showing of the room name. CheckIfTutorialActive
 * readies the state machine, waits for headset focus if needed and, after a short delay, enters
 * the first step picked by the stored played flag. Complete is the other end: it stores the flag,
 * gives movement back and shows the paper, at once or through a waiting routine. mShowPaper holds
 * that routine's id, so a new check or completion can cancel the old wait.
 */
#include "tutorial/TutorialController.h"

#include "common/Constants.h"
#include "net/Actor_RoomNamePaper.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/vr/VrService.h"
#include "world/actor/ActorController.h"

CABIN_REGISTER_COMPONENT(TutorialController);

namespace Log = platform::Log;

// A key that was never stored reads as 0, so a fresh device counts as not played.
bool TutorialController::HasPlayedTutorial() const {
    return platform::Settings::Current().GetInt(FIRST_PLAY_KEY, 0) == 1;
}

void TutorialController::SetHasPlayedTutorial(bool played) {
    platform::Settings::Current().SetInt(FIRST_PLAY_KEY, played ? 1 : 0);
}

void TutorialController::CheckIfTutorialActive() {
    Log::Info("TUTORIAL CONTROLLER: Checking Tutorial");
    StopRoutine(mShowPaper);  // a new room gets a new name; its paper waits for its own completion
    mShowPaper = 0;
    // Tested before the state machine is looked at, so skipping works without one: the routine
    // goes straight to Complete and no step is entered.
    if (Constants::SkipWarningAndTutorial) {
        Log::Warning("TUTORIAL CONTROLLER: Skipping Tutorial");
        StartRoutine(SkipWhenPaperReady());
        return;
    }
    if (!_TutorialStateMachine) {
        Log::Error("TUTORIAL CONTROLLER: no tutorial state machine set");
        return;
    }
    // InitialiseGameStates runs for the first room of this controller; later rooms put the machine
    // back to None, so SetupTutorial starts from no current step.
    if (mHasLoadedTutorialThisGame) {
        _TutorialStateMachine->ResetState();
    } else {
        _TutorialStateMachine->InitialiseGameStates();
    }
    mHasLoadedTutorialThisGame = true;
    mStartedWithVrFocus = platform::Vr::hasInputFocus();
    if (mStartedWithVrFocus) {
        StartRoutine(SetTutorialAfterDelay());
    } else {
        StartRoutine(WaitForFocus());  // until the headset is put on
    }
}

// Waits for the paper to exist and have its code, so that Complete can normally show it directly.
platform::Routine TutorialController::SkipWhenPaperReady() {
    co_await platform::Until([] {
        Actor_RoomNamePaper* paper = Actor_RoomNamePaper::Get();
        return paper && paper->HasCodeBeenSet();
    });
    co_await platform::Seconds(cSetupDelay);
    Complete();
}

platform::Routine TutorialController::WaitForFocus() {
    co_await platform::Until([] { return platform::Vr::hasInputFocus(); });
    co_await SetTutorialAfterDelay();
}

platform::Routine TutorialController::SetTutorialAfterDelay() {
    co_await platform::Seconds(cSetupDelay);
    SetupTutorial();
}

void TutorialController::SetupTutorial() {
    Log::Warning("TUTORIAL CONTROLLER: Activating Tutorial");
    // With nothing stored the flag is 0 and the full tutorial starts at Tut01_Requirements; once
    // Complete has stored 1, the next room starts at Game_SkipTutorial.
    _TutorialStateMachine->ChangeState(HasPlayedTutorial() ? TutorialState::Game_SkipTutorial
                                                           : TutorialState::Tut01_Requirements);
}

void TutorialController::Complete() {
    Log::Info("TUTORIAL CONTROLLER: Tutorial complete!");
    SetHasPlayedTutorial(true);
    if (ActorController* controller = ActorController::Get()) {
        controller->SetMovementEnabled(true);
        controller->IsMovementSwitchEnabled = true;
    }
    Actor_RoomNamePaper* paper = Actor_RoomNamePaper::Get();
    if (paper && paper->HasCodeBeenSet()) {
        paper->ShowPaper();
        return;
    }
    // A quick player can be done before the cabin (and so the paper) has loaded; without this
    // the name would never be shown and the Director could never join.
    StopRoutine(mShowPaper);
    mShowPaper = StartRoutine(ShowPaperOnceNamed());
}

// Clearing mShowPaper at the end keeps a later StopRoutine from being given the id of a finished
// wait.
platform::Routine TutorialController::ShowPaperOnceNamed() {
    co_await platform::Until([] {
        Actor_RoomNamePaper* paper = Actor_RoomNamePaper::Get();
        return paper && paper->HasCodeBeenSet();
    });
    Actor_RoomNamePaper::Get()->ShowPaper();
    mShowPaper = 0;
}

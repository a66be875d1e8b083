/*
 * Closes a finished scenario on both devices, each reading the same stored end state. The
 * Director's device syncs EndGame, shows its result and moves to Restart when continue is clicked.
 * The VR device fades first and shows its result from the fade's callback, which may come late, so
 * a visit counter ties each callback to the entry that started it.
 */
#include "flow/states/EndGameStates.h"

#include "director/DirectorView.h"
#include "director/IFrontEndScreens.h"
#include "common/RestartManager.h"
#include "common/StateMachine.h"
#include "flow/states/ActorLobbyStates.h"
#include "flow/states/DirectorLobbyStates.h"
#include "net/ActorNetworkedData.h"
#include "net/NetworkedObject.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "ui/ShowScreenAs.h"
#include "vrui/ActorScreenContracts.h"
#include "vrui/ActorView.h"
#include "vrui/VRTransition.h"
#include "world/items/ItemController.h"

CABIN_REGISTER_COMPONENT(Director_End);
CABIN_REGISTER_COMPONENT(Actor_End);

namespace Log = platform::Log;
using EndState = ActorNetworkedData::GameEndState;

// Missing actor data counts as NotInitialized, so callers have one case for "no result yet"
// instead of a separate null check.
static EndState StoredEndState() {
    ActorNetworkedData* data = ActorNetworkedData::Get();
    return data ? data->EndState() : EndState::NotInitialized;
}

// --- Director --------------------------------------------------------------------------------

void Director_End::OnEnter() {
    // The sync comes before the screen is looked up, so a missing end screen does not hold it
    // back.
    if (_NetworkController)
        if (NetworkedObject* local = _NetworkController->NetworkedObject()) local->SyncGameState(GameState::EndGame);
    auto* screen = ShowScreenAs<IEndScreen>(DirectorViewOpened(), DirectorViewScreens::End);
    if (!screen) return;
    screen->SetUpOnClickContinue([this] { Continue(); });
    // The screens speak from the Director's side: the Actor's escape is the Director's loss.
    switch (StoredEndState()) {
        case EndState::ActorWon: screen->ShowLoseScreen(); break;
        case EndState::ActorLost: screen->ShowWinScreen(); break;
        case EndState::NotInitialized: Log::Warning("Came to end game state before it was initialized!"); break;
    }
}

void Director_End::Continue() { StateMachine::Get()->ChangeState(GameState::Restart); }

// The reset hangs on leaving the state rather than on the continue button, so it also runs when
// something else ends the state.
void Director_End::OnExit(GameState) {
    if (RestartManager* restart = RestartManager::Get()) restart->ResetDirectorData();
}

// --- VR device -------------------------------------------------------------------------------

void Actor_End::OnEnter() {
    // Without a result nothing else happens on entry: no fade, no screen, and the inventory is
    // left as it was.
    if (StoredEndState() == EndState::NotInitialized) {
        Log::Warning("Came to end state without it being initialized!");
        return;
    }
    platform::Ref<Actor_End> self(this);
    // Copied by value for the callback. On a first entry the copy is 0; leaving raises mVisit to
    // 1, so a fade that ends afterwards finds 0 against 1 and does nothing, even if the state has
    // been entered again.
    const int visit = mVisit;
    if (VRTransition* fade = VRTransition::Get()) {
        // The fade may end after a quick "Play again" has left this state: then it does nothing.
        fade->FadeIn([self, visit] {
            if (self && self->mVisit == visit) self->ShowEndScreen();
        });
    } else {
        ShowEndScreen();
    }
}

void Actor_End::ShowEndScreen() {
    auto* screen = ShowScreenAs<IActor_EndScreen>(ActorViewOpened(), ActorViewScreenIds::VR_End);
    // Done before the screen check, so the inventory is emptied even when the end screen cannot be
    // shown.
    if (auto* items = TelvoStudios::ItemSystem::ItemController::Get()) items->ClearInventory();
    if (!screen) return;
    if (StoredEndState() == EndState::ActorLost) {
        screen->ShowLoseScreen();
    } else {
        screen->ShowWinScreen();
    }
}

void Actor_End::OnExit(GameState) {
    ++mVisit;
    if (ActorView* view = ActorViewOpened()) view->HideActiveScreen(false);
}

/*
 * Handles the two ends of the tutorial: the question whether to replay it, and its completion.
 * Accepting goes to the first step. Declining goes to Tut_Complete, and on the way the question's
 * exit equips the items, so they are requested before Complete is called.
 */
#include "platform/content/Registry.h"
#include "tutorial/TutorialController.h"
#include "tutorial/steps/Game_SkipTutorial.h"
#include "tutorial/steps/Tut_Complete.h"
#include "tutorial/steps/TutorialStepSupport.h"
#include "ui/TelvoUIManagerVR.h"
#include "vrui/ActorScreenContracts.h"
#include "vrui/ActorView.h"
#include "world/items/ItemController.h"

CABIN_REGISTER_COMPONENT(Game_SkipTutorial);
CABIN_REGISTER_COMPONENT(Tut_Complete);

using tutorial_steps::GoTo;
using tutorial_steps::View;

void Game_SkipTutorial::OnEnter() {
    ActorView* view = View();
    if (!view) return;
    view->ShowScreen(ActorViewScreenIds::VR_SkipTutorial);
    if (auto* screen = view->GetScreenAs<IActor_SkipTutorialScreen>(ActorViewScreenIds::VR_SkipTutorial)) {
        screen->SetUpAcceptButtonEvent([] { GoTo(TutorialState::Tut01_Requirements); });
        screen->SetUpDeclineButtonEvent([] { GoTo(TutorialState::Tut_Complete); });
    }
}

// ChangeState passes in the state being entered, which is how the exit tells the two answers
// apart. The screen is hidden for both, but only declining equips anything.
void Game_SkipTutorial::OnExit(TutorialState nextState) {
    if (ActorView* view = View()) view->HideActiveScreen(false);
    if (nextState != TutorialState::Tut_Complete) return;
    // Skipping hands the returning player the map and the torch on the belt.
    using namespace TelvoStudios::ItemSystem;
    if (ItemController* items = ItemController::Get()) {
        items->AutoEquip(ItemType::map);
        items->AutoEquip(ItemType::torch);
    }
}

void Tut_Complete::OnEnter() {
    if (TutorialController* controller = TutorialController::Get()) controller->Complete();
}

/*
 * Runs the step between the knock and the game loop. Entering sets the Director's console to act
 * 0, and both devices take the knock note down. A pick on the console arrives in SelectTrigger,
 * which lets the base class handle it first, hands it to the trigger map's current node and then
 * moves the state machine on to GameLoop. The VR side puts up its message on entry and hides it on
 * exit.
 */
#include "flow/states/ChooseScenarioStates.h"

#include "director/IGameLoopScreen.h"
#include "common/StateMachine.h"
#include "flow/states/ActorLobbyStates.h"
#include "net/Actor_RoomNamePaper.h"
#include "platform/content/Registry.h"
#include "triggers/TriggerMapNodes.h"
#include "ui/ShowScreenAs.h"
#include "vrui/ActorScreenContracts.h"
#include "vrui/ActorView.h"
#include "world/keys/KeyObjectManager.h"

CABIN_REGISTER_COMPONENT(Director_ChooseScenario);
CABIN_REGISTER_COMPONENT(Actor_ChooseScenario);

void Director_ChooseScenario::OnEnter() {
    Director_TriggerDisplayBase::OnEnter();
    if (mScreen) {
        mScreen->ShowDelayMessage();
        mScreen->EnableHeaderText(true);
        mScreen->ClearUI();
        mScreen->SetUpAct(0);
    }
    StartRoutine(RecalibrateAvatarWhenPositioned());
    if (Actor_RoomNamePaper* paper = Actor_RoomNamePaper::Get()) paper->HideKnockKnock();
}

void Director_ChooseScenario::SelectTrigger(const std::string& triggerId) {
    Director_TriggerDisplayBase::SelectTrigger(triggerId);
    TriggerMapGraph* map = TriggerMap();
    auto* scenario = map ? dynamic_cast<ScenarioNode*>(map->Current) : nullptr;
    // Without a map, or when the current node is not a ScenarioNode, the pick goes no further here
    // and GameLoop is not entered.
    if (!scenario) return;
    scenario->ChooseScenario(triggerId);
    StateMachine::Get()->ChangeState(GameState::GameLoop);
}

void Actor_ChooseScenario::OnEnter() {
    if (auto* screen = ShowScreenAs<IActor_GameLoopScreen>(ActorViewOpened(), ActorViewScreenIds::VR_GameLoop)) {
        screen->SetMessageText(ActorMessage::EnterCabin);
        screen->ShowMessage(false, false);
    }
    if (Actor_RoomNamePaper* paper = Actor_RoomNamePaper::Get()) paper->HideKnockKnock();
    // The positions go out before the Director's first key state of the scenario.
    if (KeyObjectManager* keys = KeyObjectManager::Get()) keys->SyncKeyObjects();
}

void Actor_ChooseScenario::OnExit(GameState) {
    if (auto* screen = ShowScreenAs<IActor_GameLoopScreen>(ActorViewOpened(), ActorViewScreenIds::VR_GameLoop))
        screen->HideMessage(false, false);
}

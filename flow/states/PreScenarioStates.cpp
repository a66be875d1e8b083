/*
 * Holds both devices at the cabin door until the VR player knocks. The VR side shows the note and
 * enables knocking; the Director's side resets its console, subscribes to the replicated knock
 * event and changes to ChooseScenario when it fires. The note needs the paper object, which may
 * not exist yet when the Director enters, so a routine waits for it.
 */
#include "flow/states/PreScenarioStates.h"

#include "director/IGameLoopScreen.h"
#include "common/StateMachine.h"
#include "net/ActorNetworkedData.h"
#include "net/Actor_RoomNamePaper.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "util/StringExtensions.h"
#include "world/ambience/StartupAudioController.h"
#include "world/doors/DoorController.h"
#include "world/hints/VRObjectiveDisplayController.h"

CABIN_REGISTER_COMPONENT(Director_PreScenario);
CABIN_REGISTER_COMPONENT(Actor_PreScenario);

namespace Log = platform::Log;

void Director_PreScenario::OnEnter() {
    Director_TriggerDisplayBase::OnEnter();
    if (mScreen) {
        mScreen->ResetAct();
        mScreen->ShowDelayMessage();
        mScreen->EnableHeaderText(false);
    }
    StartRoutine(RecalibrateAvatarWhenPositioned());
    StartRoutine(ShowKnockNoteWhenPaperExists());
    if (ActorNetworkedData* data = ActorNetworkedData::Get())
        mKnocked = data->OnFrontDoorKnocked.Add([this] { OpenDoor(); });
    if (StartupAudioController* ambience = StartupAudioController::Get()) ambience->PlayStartupAudio();
}

void Director_PreScenario::OnExit(GameState nextState) {
    Director_TriggerDisplayBase::OnExit(nextState);
    // Drops the subscription, so a knock in a later state cannot pull the Director back to
    // ChooseScenario.
    mKnocked.Reset();
}

platform::Routine Director_PreScenario::ShowKnockNoteWhenPaperExists() {
    float waited = 0;
    while (!Actor_RoomNamePaper::Get()) {
        co_await platform::NextFrame();
        waited += platform::Time::deltaTime();
    }
    // Five seconds is no time limit: the loop above waits as long as it takes, and a longer wait
    // is merely logged once the paper is there.
    if (waited > 5.0f) {
        Log::Warning("Long Delay loading scene: " + StringExtensions::FloatText(waited));
    }
    // No null check is needed, as the loop ended on a non-null Get and the routine has not been
    // suspended since.
    Actor_RoomNamePaper::Get()->ShowKnockKnock();
}

void Director_PreScenario::OpenDoor() { StateMachine::Get()->ChangeState(GameState::ChooseScenario); }

void Actor_PreScenario::OnEnter() {
    if (VRObjectiveDisplayController* objectives = VRObjectiveDisplayController::Get()) objectives->HideObjectives();
    if (Actor_RoomNamePaper* paper = Actor_RoomNamePaper::Get()) paper->ShowKnockKnock();
    if (DoorController* doors = DoorController::Get()) doors->EnableFrontDoorKnock();
}

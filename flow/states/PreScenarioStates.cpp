#include "flow/states/PreScenarioStates.h"

#include "director/DirectorView.h"
#include "flow/StateMachine.h"
#include "flow/states/DirectorLobbyStates.h"
#include "net/ActorNetworkedData.h"
#include "net/Actor_RoomNamePaper.h"
#include "net/BodyPartUpdater.h"
#include "net/NetworkedObject.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "util/StringExtensions.h"

CABIN_REGISTER_COMPONENT(Director_PreScenario);
CABIN_REGISTER_COMPONENT(Actor_PreScenario);

namespace Log = platform::Log;

void Director_TriggerDisplayBase::OnEnter() {
    StartRoutine(SyncStateWhenConnected(GetGameState()));
    if (DirectorView* view = DirectorViewOpened()) view->ShowScreen(DirectorViewScreens::GameLoop);
}

platform::Routine Director_TriggerDisplayBase::SyncStateWhenConnected(GameState state) {
    while (!_NetworkController || !_NetworkController->NetworkedObject()) co_await platform::NextFrame();
    _NetworkController->NetworkedObject()->SyncGameState(state);
}

platform::Routine Director_TriggerDisplayBase::RecalibrateAvatarWhenPositioned() {
    co_await platform::Until([] {
        BodyPartUpdater* avatar = BodyPartUpdater::Get();
        return avatar && avatar->Positioned();
    });
    BodyPartUpdater::Get()->Recalibrate();
}

void Director_PreScenario::OnEnter() {
    Director_TriggerDisplayBase::OnEnter();
    StartRoutine(RecalibrateAvatarWhenPositioned());
    StartRoutine(ShowKnockNoteWhenPaperExists());
    if (ActorNetworkedData* data = ActorNetworkedData::Get())
        mKnocked = data->OnFrontDoorKnocked.Add([this] { OpenDoor(); });
}

void Director_PreScenario::OnExit(GameState) { mKnocked.Reset(); }

platform::Routine Director_PreScenario::ShowKnockNoteWhenPaperExists() {
    float waited = 0;
    while (!Actor_RoomNamePaper::Get()) {
        co_await platform::NextFrame();
        waited += platform::Time::deltaTime();
    }
    if (waited > 5.0f) {
        Log::Warning("Long Delay loading scene: " + StringExtensions::FloatText(waited));
    }
    Actor_RoomNamePaper::Get()->ShowKnockKnock();
}

void Director_PreScenario::OpenDoor() { StateMachine::Get()->ChangeState(GameState::ChooseScenario); }

void Actor_PreScenario::OnEnter() {
    if (Actor_RoomNamePaper* paper = Actor_RoomNamePaper::Get()) paper->ShowKnockKnock();
}

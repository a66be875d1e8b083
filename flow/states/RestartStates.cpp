#include "flow/states/RestartStates.h"

#include "director/DirectorView.h"
#include "director/IFrontEndScreens.h"
#include "common/RestartManager.h"
#include "common/StateMachine.h"
#include "flow/states/DirectorLobbyStates.h"
#include "net/ActorNetworkedData.h"
#include "net/NetworkedObject.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "ui/ShowScreenAs.h"
#include "vrui/VRTransition.h"
#include "world/EnvironmentManager.h"
#include "world/items/ItemController.h"

CABIN_REGISTER_COMPONENT(Director_Restart);
CABIN_REGISTER_COMPONENT(Actor_Restart);

using TelvoStudios::ItemSystem::ItemController;

// --- Director --------------------------------------------------------------------------------

void Director_Restart::OnEnter() {
    // The flag still holds the VR device's previous cabin load. Everything it reports after
    // the state sync below belongs to the reload, so only a fresh "loaded" releases the wait.
    if (ActorNetworkedData* data = ActorNetworkedData::Get()) data->ActorLoaded(false);
    StartRoutine(SyncStateWhenConnected());
    if (EnvironmentManager* environments = EnvironmentManager::Get()) environments->LoadDefaultEnvironment();
    mWaitForActor = StartRoutine(WaitForActorLoaded());
    // The warning's own continue leads into the lobby; while the cabin reloads it does nothing.
    if (auto* screen = ShowScreenAs<IWarningScreen>(DirectorViewOpened(), DirectorViewScreens::Warning))
        screen->SetUpOnClickContinue([] {});
}

// Left before the VR device's cabin came back (a lost connection sends the Director to the
// lobby): the wait must not carry it on to PreScenario from there.
void Director_Restart::OnExit(GameState) {
    if (mWaitForActor != 0) StopRoutine(mWaitForActor);
    mWaitForActor = 0;
}

// Checks once a frame until the controller has its networked object, so a restart entered before
// that object exists is delayed and not lost.
platform::Routine Director_Restart::SyncStateWhenConnected() {
    while (!_NetworkController || !_NetworkController->NetworkedObject()) co_await platform::NextFrame();
    _NetworkController->NetworkedObject()->SyncGameState(GameState::Restart);
}

platform::Routine Director_Restart::WaitForActorLoaded() {
    co_await platform::Seconds(cSettleSeconds);
    platform::Log::Warning("waiting for actor loaded:");
    co_await platform::Until([] {
        ActorNetworkedData* data = ActorNetworkedData::Get();
        return data && data->IsActorLoaded();
    });
    co_await platform::Seconds(cSettleSeconds);
    mWaitForActor = 0;
    StateMachine::Get()->ChangeState(GameState::PreScenario);
}

// --- VR device -------------------------------------------------------------------------------

void Actor_Restart::OnEnter() {
    if (RestartManager* restart = RestartManager::Get()) restart->ResetActorData();
    EnvironmentManager* environments = EnvironmentManager::Get();
    if (!environments) return;
    // Subscribed before the load is asked for, so a load that finishes within the call is still
    // noticed.
    mLoaded = environments->OnEnvironmentLoaded.Add([this](const std::string&) { OnCabinLoaded(); });
    environments->LoadDefaultEnvironment();
}

void Actor_Restart::OnCabinLoaded() {
    // One report is enough: later environment loads must not fade or equip again.
    mLoaded.Reset();
    if (VRTransition* fade = VRTransition::Get()) fade->FadeOut();
    StartRoutine(EquipTorchThenMap());
}

// The torch comes 0.25 seconds after the load and the map 0.25 seconds after the torch. The item
// controller is looked up again after each pause, since it may have changed meanwhile.
platform::Routine Actor_Restart::EquipTorchThenMap() {
    co_await platform::Seconds(cEquipDelaySeconds);
    if (ItemController* items = ItemController::Get()) items->AutoEquip(TelvoStudios::ItemSystem::ItemType::torch);
    co_await platform::Seconds(cEquipDelaySeconds);
    if (ItemController* items = ItemController::Get()) items->AutoEquip(TelvoStudios::ItemSystem::ItemType::map);
}

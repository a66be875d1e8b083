/*
 * Runs the key hunt as two halves driven by the key count from ActorNetworkedData. For each found
 * key the Director's half sets up the next act, moves the trigger map on and offers the new node's
 * triggers, while the VR half spawns the next key or, at the full count, the exit. Each half
 * subscribes to the count on entering and drops the subscription on leaving, so counts that arrive
 * in other states do nothing here.
 */
#include "flow/states/GameLoopStates.h"

#include "director/IGameLoopScreen.h"
#include "flow/states/ActorLobbyStates.h"
#include "net/ActorNetworkedData.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "triggers/TriggerMapGraph.h"
#include "ui/ShowScreenAs.h"
#include "vrui/ActorScreenContracts.h"
#include "vrui/ActorView.h"
#include "world/doors/DoorController.h"
#include "world/hints/VRObjectiveDisplayController.h"
#include "world/keys/KeyObjectManager.h"

CABIN_REGISTER_COMPONENT(Director_GameLoop);
CABIN_REGISTER_COMPONENT(Actor_GameLoop);

using KeyState = ActorNetworkedData::KeyState;

// --- Director --------------------------------------------------------------------------------

void Director_GameLoop::OnEnter() {
    // Must run first: it fills mScreen and moves the trigger map towards its first node that
    // offers triggers.
    Director_TriggerDisplayBase::OnEnter();
    if (mScreen) mScreen->EnableHeaderText(false);
    ActorNetworkedData* data = ActorNetworkedData::Get();
    if (!data) return;
    mKeysChanged = data->OnCollectedKeysChanged.Add([this](int n) { OnKeysChanged(n); });
    // Sent after the state itself, so the VR device is in its game loop when the count of 0 comes.
    data->SendKeyStateOverNetwork(0, KeyState::Initialized);
}

void Director_GameLoop::OnExit(GameState nextState) {
    Director_TriggerDisplayBase::OnExit(nextState);
    mKeysChanged.Reset();
    if (mScreen) mScreen->ResetAct();
}

void Director_GameLoop::OnKeysChanged(int keysFound) {
    // Acts count from 1 and keys from 0, so no keys gives act 1 and two keys give act 3.
    if (mScreen) mScreen->SetUpAct(keysFound + 1);
    // A count of 0 marks the start. The base OnEnter has already offered the first triggers, so
    // moving the map on here would skip them.
    if (keysFound == 0) return;
    if (TriggerMapGraph* map = TriggerMap()) {
        map->Continue();
        ReloadTriggers(map->Current);
    }
    // The full count is not sent back: with three keys, 1 and 2 are answered with Initialized and
    // 3 is not.
    if (keysFound != ActorNetworkedData::cNumberOfKeys)
        if (ActorNetworkedData* data = ActorNetworkedData::Get()) data->SendKeyStateOverNetwork(keysFound, KeyState::Initialized);
}

void Director_GameLoop::SelectTrigger(const std::string& triggerId) {
    Director_TriggerDisplayBase::SelectTrigger(triggerId);
    // The choice is sent before the offer is cut. Picking one final trigger takes all the final
    // ones off the console.
    if (IsFinalTrigger(triggerId)) RemoveFinalTriggers();
}

// --- VR device -------------------------------------------------------------------------------

void Actor_GameLoop::OnEnter() {
    auto* screen = ShowScreenAs<IActor_GameLoopScreen>(ActorViewOpened(), ActorViewScreenIds::VR_GameLoop);
    if (VRObjectiveDisplayController* objectives = VRObjectiveDisplayController::Get()) objectives->ShowObjectives(0);
    if (screen) screen->HideMessage(false, false);
    if (ActorNetworkedData* data = ActorNetworkedData::Get())
        mKeysChanged = data->OnCollectedKeysChanged.Add([this](int n) { OnKeysChanged(n); });
    // The game opens it, whatever it holds against the player's hand.
    if (DoorController* doors = DoorController::Get()) doors->OpenFrontDoor();
}

void Actor_GameLoop::OnExit(GameState) { mKeysChanged.Reset(); }

void Actor_GameLoop::OnKeysChanged(int keysFound) {
    KeyObjectManager* keys = KeyObjectManager::Get();
    // With three keys, counts 0, 1 and 2 spawn the key of that index, and 3 spawns the exit.
    if (keysFound > ActorNetworkedData::cNumberOfKeys - 1) {
        if (keys) keys->SpawnExit();
        // The way out stays open: no door shuts behind the player, the front door gives way.
        if (DoorController* doors = DoorController::Get()) {
            doors->AllowClosingDoors = false;
            doors->IsFrontDoorLocked = false;
        }
    } else {
        platform::Log::Warning("spawning key " + std::to_string(keysFound));
        if (keys) keys->SpawnKey(keysFound);
    }
    if (VRObjectiveDisplayController* objectives = VRObjectiveDisplayController::Get()) objectives->ShowObjectives(keysFound);
}

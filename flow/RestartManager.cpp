#include "common/RestartManager.h"

#include "director/DirectorView.h"
#include "director/IGameLoopScreen.h"
#include "net/ActorNetworkedData.h"
#include "platform/content/Registry.h"
#include "triggers/TriggerController.h"
#include "triggers/TriggerMapData.h"
#include "ui/TelvoUIManager.h"
#include "world/EnvironmentManager.h"
#include "world/actor/ActorController.h"
#include "world/ambience/StartupAudioController.h"
#include "world/items/ItemController.h"
#include "world/keys/KeyObjectManager.h"

CABIN_REGISTER_COMPONENT(RestartManager);

// The map is a shared asset whose current node outlives the scenario: back to its start.
static void ResetTriggerMap() {
    EnvironmentManager* environments = EnvironmentManager::Get();
    const auto& environment = environments ? environments->GetActiveEnvironmentData() : nullptr;
    // Without an active environment, a trigger map or its graph there is nothing to rewind.
    if (environment && environment->TriggerMap() && environment->TriggerMap()->Graph())
        environment->TriggerMap()->Graph()->Reset();
}

// The scares of the cabin about to go end while it is still there: a graph left waiting would
// go on in the reload, and act on a cabin half gone or on the next game's.
static void StopScares() {
    if (TriggerController* triggers = TriggerController::Get()) triggers->StopTriggers();
}

void RestartManager::ResetActorData() {
    StopScares();
    ResetTriggerMap();
    if (ActorNetworkedData* data = ActorNetworkedData::Get()) data->ResetKeyStates();
    if (ActorController* controller = ActorController::Get()) controller->RestartMovement();
    // Forgotten before the reload, so the next scenario waits for the new cabin's keys.
    if (KeyObjectManager* keys = KeyObjectManager::Get()) keys->Reset();
    if (auto* items = TelvoStudios::ItemSystem::ItemController::Get()) items->ClearInventory();
    OnRestart.Invoke();
}

void RestartManager::ResetDirectorData() {
    StopScares();
    ResetTriggerMap();
    if (ActorNetworkedData* data = ActorNetworkedData::Get()) {
        data->ResetKeyStates();
        data->ItemMap.clear();  // the last game's items would stand in the reloaded cabin
    }
    if (StartupAudioController* ambience = StartupAudioController::Get()) ambience->StopStartupAudio();
    if (TelvoUIManager* ui = TelvoUIManager::Get())
        if (DirectorView* view = ui->ActiveOverlayViewAs<DirectorView>())
            if (auto* console = view->GetScreenAs<IGameLoopScreen>(DirectorViewScreens::GameLoop)) console->ResetCameraEffects();
    OnRestart.Invoke();
}

#include "flow/RestartManager.h"

#include "director/DirectorView.h"
#include "director/IGameLoopScreen.h"
#include "net/ActorNetworkedData.h"
#include "platform/content/Registry.h"
#include "ui/TelvoUIManager.h"
#include "world/actor/ActorController.h"
#include "world/items/ItemController.h"

CABIN_REGISTER_COMPONENT(RestartManager);

void RestartManager::ResetActorData() {
    if (ActorNetworkedData* data = ActorNetworkedData::Get()) data->ResetKeyStates();
    if (ActorController* controller = ActorController::Get()) controller->RestartMovement();
    if (auto* items = TelvoStudios::ItemSystem::ItemController::Get()) items->ClearInventory();
    OnRestart.Invoke();
}

void RestartManager::ResetDirectorData() {
    if (ActorNetworkedData* data = ActorNetworkedData::Get()) data->ResetKeyStates();
    if (TelvoUIManager* ui = TelvoUIManager::Get())
        if (DirectorView* view = ui->ActiveOverlayViewAs<DirectorView>())
            if (auto* console = view->GetScreenAs<IGameLoopScreen>(DirectorViewScreens::GameLoop)) console->ResetCameraEffects();
    OnRestart.Invoke();
}

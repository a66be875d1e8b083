#include "flow/RestartManager.h"

#include "net/ActorNetworkedData.h"
#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(RestartManager);

void RestartManager::ResetActorData() {
    if (ActorNetworkedData* data = ActorNetworkedData::Get()) data->ResetKeyStates();
    OnRestart.Invoke();
}

void RestartManager::ResetDirectorData() {
    if (ActorNetworkedData* data = ActorNetworkedData::Get()) data->ResetKeyStates();
    OnRestart.Invoke();
}

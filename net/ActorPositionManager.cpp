#include "net/ActorPositionManager.h"

#include "net/ActorNetworkedData.h"
#include "net/EnvironmentEvents.h"
#include "platform/content/Registry.h"
#include "platform/core/Transform.h"

CABIN_REGISTER_COMPONENT(ActorPositionManager);

void ActorPositionManager::Start() {
    mStartingPosition = transform().position();
    mEnvironmentLoaded = EnvironmentEvents::Current().OnEnvironmentLoaded.Add([this] { ReturnToStart(); });
}

void ActorPositionManager::Update() {
    if (ActorNetworkedData* data = ActorNetworkedData::Get())
        data->UpdateBodyDataByNetwork(transform().position(), transform().eulerAngles(), ActorNetworkedData::BodyPart::None);
}

void ActorPositionManager::ReturnToStart() { transform().SetPosition(mStartingPosition); }

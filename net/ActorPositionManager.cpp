#include "net/ActorPositionManager.h"

#include "net/ActorNetworkedData.h"
#include "platform/content/Registry.h"
#include "platform/core/Transform.h"
#include "world/EnvironmentManager.h"

CABIN_REGISTER_COMPONENT(ActorPositionManager);

void ActorPositionManager::Start() {
    mStartingPosition = transform().localPosition();
    if (EnvironmentManager* environments = EnvironmentManager::Get())
        mEnvironmentLoaded = environments->OnEnvironmentLoaded.Add([this](const std::string&) { ReturnToStart(); });
}

void ActorPositionManager::Update() {
    if (ActorNetworkedData* data = ActorNetworkedData::Get())
        data->UpdateBodyDataByNetwork(transform().position(), transform().eulerAngles(), ActorNetworkedData::BodyPart::None);
}

// Local: the play area goes back to its place on the rig, while the rig itself is placed by the
// environment's start point.
void ActorPositionManager::ReturnToStart() { transform().SetLocalPosition(mStartingPosition); }

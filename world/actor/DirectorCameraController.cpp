/*
 * Awake switches off the objects of the listed cameras, while the follow component copies the VR
 * player's networked pose to itself and to an optional figure.
 */
#include "world/actor/DirectorCameraController.h"

#include "net/ActorNetworkedData.h"
#include "platform/content/Registry.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

CABIN_REGISTER_COMPONENT(DirectorCameraController);
CABIN_REGISTER_COMPONENT(DirectorCameraFollow);

void DirectorCameraController::Awake() {
    TelvoSingleton::Awake();
    for (DirectorCamera& camera : directorCameras)
        if (camera._Camera) camera._Camera->gameObject().SetActive(false);
}

void DirectorCameraFollow::UpdatePosition() {
    ActorNetworkedData* data = ActorNetworkedData::Get();
    if (!data) return;
    transform().SetPosition(data->ActorPosition);
    transform().SetEulerAngles(data->ActorRotation);
    if (platform::Transform* figure = TestCharacter.get()) {
        const platform::Vec3 here = transform().position();
        // The figure keeps its own height and takes only the y angle, so looking down or tilting
        // the head doesn't tip it over.
        figure->SetPosition({here.x, figure->position().y, here.z});
        figure->SetLocalEulerAngles({0, data->ActorRotation.y, 0});
    }
}

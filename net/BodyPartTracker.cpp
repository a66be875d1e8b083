/*
 * Sends this object's pose, tagged with its bodyPart, whenever the shared actor data exists.
 */
#include "net/BodyPartTracker.h"

#include "platform/content/Registry.h"
#include "platform/core/Transform.h"

CABIN_REGISTER_COMPONENT(BodyPartTracker);

void BodyPartTracker::Update() {
    if (ActorNetworkedData* data = ActorNetworkedData::Get())
        data->UpdateBodyDataByNetwork(transform().position(), transform().eulerAngles(), bodyPart);
}

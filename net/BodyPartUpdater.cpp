/*
 * Applies received poses to the avatar each frame, and waits entirely until a head pose has
 * arrived.
 */
#include "net/BodyPartUpdater.h"

#include "net/ActorNetworkedData.h"
#include "platform/content/Registry.h"
#include "platform/core/Transform.h"

CABIN_REGISTER_COMPONENT(BodyPartUpdater);

using Part = ActorNetworkedData::BodyPart;

void BodyPartUpdater::Update() {
    ActorNetworkedData* data = ActorNetworkedData::Get();
    if (!data || !data->HasBodyPart(Part::Head)) return;
    auto apply = [&](Part part, platform::Ref<platform::Transform>& target) {
        auto it = data->BodyPartMap.find(part);
        // A hand not yet received keeps its current pose.
        if (it == data->BodyPartMap.end() || !target) return;
        target->SetPosition(it->second.Position);
        target->SetEulerAngles(it->second.Euler);
    };
    apply(Part::Head, headPosition);
    apply(Part::LeftHand, leftHandPosition);
    apply(Part::RightHand, rightHandPosition);
    // The check at the top guarantees the entry, so operator[] inserts nothing here.
    const float headHeight = data->BodyPartMap[Part::Head].Position.y;
    // The record starts at 0: heads at 1.6, 1.5 and 1.7 recalibrate on the first and third.
    if (headHeight > maxRecordedHeadHeight) {
        Recalibrate();
        maxRecordedHeadHeight = headHeight;
    }
    mPositioned = true;
}

void BodyPartUpdater::SetCharacterPosition(const platform::Vec3& position) {
    if (Calibration) Calibration->transform().SetPosition(position);
}

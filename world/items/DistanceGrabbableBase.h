// DistanceGrabbableBase: the base of every item. A grabbable the hand may also take from afar;
// with _SnapBackPosition set it glides back to where it stood on its first frame when let go.
#pragma once

#include "platform/core/Math.h"
#include "platform/vr/Grabbable.h"

namespace TelvoStudios::ItemSystem {

class DistanceGrabbableBase : public platform::DistanceGrabbable {
public:
    bool _SnapBackPosition = false;
    static constexpr float cSnapBackSeconds = 0.3f;

    template <class V>
    void Fields(V& v) {
        platform::DistanceGrabbable::Fields(v);
        v("_SnapBackPosition", _SnapBackPosition);
    }

    void Start() override;
    void GrabEnd(const platform::Vec3& linearVelocity, const platform::Vec3& angularVelocity) override;

private:
    platform::Routine SnapBack();

    platform::Vec3 mStartPosition{0};
    platform::Quat mStartRotation{1, 0, 0, 0};
    platform::RoutineId mSnapBack = 0;
};

}  // namespace TelvoStudios::ItemSystem

// RigTurn: turns the VR player in fixed steps on the right thumbstick (or the left-arrow key),
// only while no teleport is being aimed or carried out.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "services/TelvoSingleton.h"

namespace platform {
class LocomotionTeleport;
}

class RigTurn : public TelvoSingleton<RigTurn> {
public:
    platform::Ref<platform::LocomotionTeleport> _Teleport;
    float _RotateAngle = 45.0f;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("_Teleport", _Teleport);
        v("_RotateAngle", _RotateAngle);
    }

    // Raised after each turn with the signed angle, in degrees.
    platform::Event<float> OnRotation;

    void Awake() override;
    void Update() override;

private:
    void Turn(float angle);
};

// LocomotionController: ties locomotion components to the camera rig they move. It finds the
// scene's CameraRig itself when none is set.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {

class CameraRig;

class LocomotionController : public Behaviour {
public:
    Ref<CameraRig> cameraRig;

    CameraRig* rig();

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("cameraRig", cameraRig);
    }
};

}  // namespace platform

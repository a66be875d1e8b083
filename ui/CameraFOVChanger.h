// CameraFOVChanger: on a 4:3 screen, narrows the camera on this object to _FOV degrees.
#pragma once

#include "platform/core/Component.h"

class CameraFOVChanger : public platform::Behaviour {
public:
    float _FOV = 40;

    template <class V>
    void Fields(V& v) {
        v("_FOV", _FOV);
    }

    void Start() override;
};

// RotateObject: turns its object slowly about its own axes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class RotateObject : public platform::Behaviour {
public:
    platform::Vec3 mRotateSpeed{0, 0, 0};  // degrees per second about x, y, z

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("mRotateSpeed", mRotateSpeed);
    }

    void Update() override;
};

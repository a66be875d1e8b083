// UiFacingController: a one-sided display, drawn only while the viewer (the headset's centre
// eye unless set) is in front of it; exactly in its plane counts as behind. Off on the
// Director's device.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

class UiFacingController : public platform::Behaviour {
public:
    struct Plane {
        platform::Vec3 normal{0, 0, 1};
        float distance = 0;
        bool GetSide(const platform::Vec3& point) const { return glm::dot(normal, point) + distance > 0; }
    };

    platform::Ref<platform::Transform> _facingTarget;

    template <class V>
    void Fields(V& v) {
        v("_facingTarget", _facingTarget);
    }

    void Awake() override;
    void Update() override;
    const Plane& plane() const { return mPlane; }

private:
    platform::Ref<platform::Renderer> mMesh;
    Plane mPlane;
};

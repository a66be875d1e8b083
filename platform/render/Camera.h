// Camera: state only, plus its view frustum for visibility. A camera that draws into a render
// texture names it by id (the Director's camera feeds).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"

namespace platform {

class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000.0f;
    float aspect = 16.0f / 9.0f;
    std::string targetTexture;  // empty: the screen

    // Whether an axis-aligned box meets this camera's view frustum.
    bool SeesBounds(const Bounds& b) const { return CurrentView().Sees(b); }

    // The frustum as it stands now, for testing many boxes against one pose.
    struct View {
        Quat inverseRotation;
        Vec3 origin;
        float tanX, tanY, nearClip, farClip;
        bool Sees(const Bounds& b) const;
        bool operator==(const View&) const = default;
    };
    View CurrentView() const;

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("aspect", aspect);
        v("targetTexture", targetTexture);
    }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform

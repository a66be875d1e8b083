// ToolbeltPositioner: keeps the tool belt under the head at an authored offset, turned to the
// rig's heading each time the belt is shown.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class CameraRig;
}

namespace TelvoStudios::ItemSystem {

class ToolbeltPositioner : public platform::Behaviour {
public:
    platform::Vec3 _HeadOffset{0, 0, 0};

    template <class V>
    void Fields(V& v) {
        v("_HeadOffset", _HeadOffset);
    }

    void OnEnable() override;
    void Update() override;

private:
    platform::CameraRig* Rig();
    platform::Ref<platform::CameraRig> mRig;
};

}  // namespace TelvoStudios::ItemSystem

// VRPlayerController: where the VR player's origin is in the scene.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "services/TelvoSingleton.h"

// Makes the origin transform set in the scene fields reachable through the singleton.
// OriginTransform returns a raw pointer that callers must check, since the reference may be unset.
class VRPlayerController : public TelvoSingleton<VRPlayerController> {
public:
    platform::Ref<platform::Transform> _VRPlayerOriginTransform;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("_VRPlayerOriginTransform", _VRPlayerOriginTransform);
    }

    platform::Transform* OriginTransform() const { return _VRPlayerOriginTransform.get(); }
};

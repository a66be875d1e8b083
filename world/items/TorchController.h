// TorchController: the torch's light. It switches on when the torch is grabbed and off when the
// torch goes onto the belt; every frame a short ray along the beam shortens the light against a
// nearby wall. Scare triggers may switch it either way.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "services/TelvoSingleton.h"

namespace platform {
class Light;
class MeshRenderer;
class Transform;
}  // namespace platform

namespace TelvoStudios::ItemSystem {

class TorchController : public TelvoSingleton<TorchController> {
public:
    platform::Ref<platform::GameObject> _TorchLight;    // light and beam; off at creation
    platform::Ref<platform::Transform> _TorchBeamScale;  // scaled with the beam length
    platform::Ref<platform::Transform> _RayOrigin;       // origin and direction of the blocking ray
    platform::Ref<platform::MeshRenderer> _Outline;
    platform::Ref<platform::Light> _Light;
    float _MaxBlockedRange = 2;
    float _MinLightRange = 4;
    float _DefaultLightRange = 35;
    float _BlockedLightBonusDistance = 0.25f;
    int _BlockingMask = 0;
    float mMinRange = 0;
    float mMinDotForBlocking = 0.5f;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("_TorchLight", _TorchLight);
        v("_TorchBeamScale", _TorchBeamScale);
        v("_RayOrigin", _RayOrigin);
        v("_Outline", _Outline);
        v("_Light", _Light);
        v("_MaxBlockedRange", _MaxBlockedRange);
        v("_MinLightRange", _MinLightRange);
        v("_DefaultLightRange", _DefaultLightRange);
        v("_BlockedLightBonusDistance", _BlockedLightBonusDistance);
        v("_BlockingMask", _BlockingMask);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void SetTorch(bool on);
    void ToggleTorch();
    bool IsOn() const;
    void SetOutline(bool show);
    void SetLightRange(float distance);

private:
    float BlockedDistance() const;

    platform::Subscription mGrabbed, mEquipped;
};

}  // namespace TelvoStudios::ItemSystem

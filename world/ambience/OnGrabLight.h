// OnGrabLight: the switch of a lamp. It glows yellow while a hand is on it; a grip pressed then
// turns the lamp on or off.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Light.h"

class OnGrabLight : public platform::Behaviour {
public:
    platform::Ref<platform::Light> light;
    float OnIntensity = 1;
    float OffIntensity = 0.2f;

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("light", light);
        v("OnIntensity", OnIntensity);
        v("OffIntensity", OffIntensity);
    }

    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    bool IsLightOn() const { return isLightOn; }

private:
    void Highlight(bool on);

    bool mHandOnTriggerPoint = false;
    bool isLightOn = false;
};

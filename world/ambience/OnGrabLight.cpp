/*
 * The trigger callbacks keep a flag for a hand on the switch, and Update polls the grip buttons
 * only while it is set, swapping the lamp between its two intensities.
 */
#include "world/ambience/OnGrabLight.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "util/Tags.h"
#include "vrui/VrHandControls.h"

CABIN_REGISTER_COMPONENT(OnGrabLight);

void OnGrabLight::Update() {
    if (!mHandOnTriggerPoint) return;
    for (uint32_t button : VrHandControls::GrabButtons) {
        if (!VrHandControls::GetDown(button)) continue;
        // isLightOn starts false, so the first grip applies OnIntensity whatever intensity the
        // light was authored with.
        if (light) light->intensity = isLightOn ? OffIntensity : OnIntensity;
        isLightOn = !isLightOn;
        // One toggle per frame: two grips going down together would otherwise cancel out.
        return;
    }
}

void OnGrabLight::OnTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().CompareTag(Tags::VrHands)) return;
    mHandOnTriggerPoint = true;
    Highlight(true);
}

void OnGrabLight::OnTriggerExit(platform::Collider& other) {
    if (!other.gameObject().CompareTag(Tags::VrHands)) return;
    mHandOnTriggerPoint = false;
    Highlight(false);
}

void OnGrabLight::Highlight(bool on) {
    if (auto* mesh = GetComponent<platform::MeshRenderer>())
        mesh->material.color = on ? platform::Color{1, 0.92f, 0.016f, 1} : platform::Color{1, 1, 1, 1};
}

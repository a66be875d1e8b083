/*
 * Changes a scene light in one of three ways: at once, as a timed blend from the values found on
 * entry, or as a timed flicker that toggles it and leaves colour and intensity alone. OnEnter
 * finds the light and picks the mode; the timer callbacks then work on the node's own fields, so
 * the node must outlive the timer. Each way out goes through MoveNext.
 */
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/graph/NodeRegistry.h"
#include "platform/render/Light.h"
#include "triggers/EffectNodes.h"
#include "triggers/TriggerObject.h"
#include "triggers/TriggerTimerController.h"

CABIN_REGISTER_NODE(LightNode);

namespace Log = platform::Log;
using platform::Color;

namespace {

// A duration of zero or less counts as finished; 0.5 of 2 seconds gives 0.25.
float Fraction(float t, float duration) { return duration > 0 ? std::clamp(t / duration, 0.0f, 1.0f) : 1.0f; }

Color LerpColor(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

float LightNode::NextFlickerInterval() const {
    return platform::Random::Current().Range(FlickerRate.x, FlickerRate.y);
}

void LightNode::OnEnter() {
    BecomeCurrent();
    // Without this, a failed lookup would reach MoveNext with the light of an earlier entry and
    // switch that one on.
    mLight.Reset();
    TriggerObject* object = FindObject(SceneObjectId);
    if (!object) {
        Log::Error("Cannot find light object called " + SceneObjectId);
        MoveNext();
        return;
    }
    platform::Light* light = object->GetComponent<platform::Light>();
    if (!light) {
        Log::Error("No light component found on object: " + SceneObjectId);
        MoveNext();
        return;
    }
    mLight.Reset(light);
    mStartColor = light->color;
    mStartIntensity = light->intensity;
    TriggerTimerController* timers = TriggerTimerController::Current();

    // A transition wins when both options are set; without a timer controller either one falls
    // through to the immediate change.
    if (UseTransition && timers) {
        timers->UpdateTimer(
            [this](float t) {
                if (!mLight) return;
                const float f = Fraction(t, Time);
                mLight->intensity = platform::Math::Lerp(mStartIntensity, Intensity, f);
                mLight->color = LerpColor(mStartColor, Color, f);
            },
            [this] { MoveNext(); }, Time);
    } else if (UseFlicker && timers) {
        mFlickerAccumulator = 0;
        mFlickerInterval = NextFlickerInterval();
        timers->UpdateTimer(
            [this](float) {
                mFlickerAccumulator += platform::Time::deltaTime();
                // With an interval of 0.25 and frames of 0.125 seconds the light toggles on the
                // second update. Time beyond the interval is dropped, not carried over.
                if (mFlickerAccumulator < mFlickerInterval) return;
                mFlickerInterval = NextFlickerInterval();
                mFlickerAccumulator = 0;
                if (mLight) mLight->SetEnabled(!mLight->enabled());
            },
            [this] { MoveNext(); }, FlickerTime);
    } else {
        light->color = Color;
        light->intensity = Intensity;
        MoveNext();
    }
}

void LightNode::MoveNext() {
    mFlickerAccumulator = 0;
    // A flicker can end with the light off, so it is enabled here, even if it was off before the
    // node was entered.
    if (mLight) mLight->SetEnabled(true);
    TriggerNodeBase::MoveNext();
}

/*
 * FadeIn and FadeOut only record the state, duration and callback; Update moves the alpha by one
 * step per frame, and Complete settles the state and runs the callback. The alpha lives in the
 * sphere's material, so a fade needs the renderer to progress.
 */
#include "vrui/VRTransition.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

CABIN_REGISTER_COMPONENT(VRTransition);

void VRTransition::Awake() {
    TelvoSingleton::Awake();
    if (_StartState == FadeState::In) {
        mCurrentState = FadeState::In;
        SetAlpha(1);
    } else if (_StartState == FadeState::Out) {
        mCurrentState = FadeState::Out;
        SetAlpha(0);
    } else {
        // Also covers a start value of FadeIn or FadeOut; Out is the state from which FadeIn can
        // start.
        mCurrentState = FadeState::Out;  // the material's alpha stays as authored
    }
}

float VRTransition::Alpha() const { return _SphereRenderer ? _SphereRenderer->material.color.a : 0.0f; }

void VRTransition::SetAlpha(float alpha) {
    if (_SphereRenderer) _SphereRenderer->material.color.a = alpha;
}

void VRTransition::SetColour(const platform::Color& col) {
    if (!_SphereRenderer) return;
    platform::Color& c = _SphereRenderer->material.color;
    c = {col.r, col.g, col.b, c.a};
}

void VRTransition::FadeIn(std::function<void()> onComplete) {
    platform::Log::Info("VRTransition: fading in");
    if (mCurrentState != FadeState::Out) {
        if (onComplete) onComplete();
        return;
    }
    mOnCompleteFade = std::move(onComplete);
    mCurrentState = FadeState::FadeIn;
    mFadeTime = _FadeInTime;
}

void VRTransition::FadeOut(std::function<void()> onComplete) {
    platform::Log::Info("VRTransition: fading out");
    if (mCurrentState != FadeState::In) {
        if (onComplete) onComplete();
        return;
    }
    mOnCompleteFade = std::move(onComplete);
    mCurrentState = FadeState::FadeOut;
    mFadeTime = _FadeOutTime;
}

void VRTransition::Complete(FadeState next) {
    // The state changes first: a callback that starts the next fade finds the settled state.
    auto callback = std::move(mOnCompleteFade);
    // A moved-from std::function has no specified value, so it is cleared here, before the
    // callback can store one for the next fade.
    mOnCompleteFade = nullptr;
    mCurrentState = next;
    if (callback) callback();
}

void VRTransition::Update() {
    if (!_SphereRenderer) return;
    // The frame's share of the fade: 0.02 s of a 2 s fade gives 0.01. A duration of zero or less
    // gives 1, the full range in one step.
    const float step = mFadeTime > 0 ? platform::Time::deltaTime() / mFadeTime : 1.0f;
    if (mCurrentState == FadeState::FadeIn) {
        if (Alpha() < 1) SetAlpha(Alpha() + step);
        else Complete(FadeState::In);
    } else if (mCurrentState == FadeState::FadeOut) {
        if (Alpha() > 0) SetAlpha(Alpha() - step);
        else Complete(FadeState::Out);
    }
    // Tested after the step, so the sphere appears in the same frame as the first rise above 0 and
    // isn't drawn while clear.
    _SphereRenderer->SetEnabled(Alpha() > 0);
}

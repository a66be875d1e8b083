// VRTransition: the fade sphere around the VR player's head. Its material's alpha is the
// darkness: Out (clear) -> FadeIn -> In (dark) -> FadeOut -> Out. A fade asked for in any other
// state does not start and calls back at once, so "fade in" while already dark continues in the
// same frame. The alpha is not clamped: a fade completes on the frame after it crossed 1 (or 0).
#pragma once

#include <functional>

#include "platform/core/EnumNames.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Renderer.h"
#include "services/TelvoSingleton.h"

class VRTransition : public TelvoSingleton<VRTransition> {
public:
    enum class FadeState { Out = 0, FadeIn = 1, In = 2, FadeOut = 3 };

    platform::Ref<platform::Renderer> _SphereRenderer;
    float _FadeInTime = 2;
    float _FadeOutTime = 2;
    FadeState _StartState = FadeState::Out;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("_SphereRenderer", _SphereRenderer);
        v("_FadeInTime", _FadeInTime);
        v("_FadeOutTime", _FadeOutTime);
        v("_StartState", _StartState);
    }

    void Awake() override;
    void Update() override;

    void FadeIn(std::function<void()> onComplete = {});
    void FadeOut(std::function<void()> onComplete = {});
    // The sphere's red, green and blue; the alpha stays.
    void SetColour(const platform::Color& col);

    FadeState CurrentState() const { return mCurrentState; }
    float Alpha() const;

private:
    void SetAlpha(float alpha);
    void Complete(FadeState next);

    std::function<void()> mOnCompleteFade;
    FadeState mCurrentState = FadeState::Out;
    float mFadeTime = 1;
};

CABIN_ENUM_NAMES(VRTransition::FadeState, {VRTransition::FadeState::Out, "Out"},
                 {VRTransition::FadeState::FadeIn, "FadeIn"}, {VRTransition::FadeState::In, "In"},
                 {VRTransition::FadeState::FadeOut, "FadeOut"});

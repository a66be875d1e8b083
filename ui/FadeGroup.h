// FadeGroup: fades a canvas group in or out over FadeTime seconds (game time), or switches it
// at once. The state returns to None once the fade has settled.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Object.h"
#include "platform/ui/CanvasGroup.h"

class FadeGroup : public platform::Behaviour {
public:
    enum class FadeState { In = 0, Out = 1, FadeIn = 2, FadeOut = 3, None = 4 };

    platform::Ref<platform::CanvasGroup> _group;
    FadeState InitialState = FadeState::None;
    float FadeTime = 2;

    template <class V>
    void Fields(V& v) {
        v("_group", _group);
        v("InitialState", InitialState);
        v("FadeTime", FadeTime);
    }

    void Awake() override;
    void Update() override;

    FadeState CurrentState() const { return mCurrentState; }
    // forceHide (without instant) first drops to fully hidden, so the fade runs the whole way.
    void ShowGroup(bool forceHide, bool instant);
    void HideGroup(bool forceShow, bool instant);

private:
    FadeState mCurrentState = FadeState::None;
};

CABIN_ENUM_NAMES(FadeGroup::FadeState, {FadeGroup::FadeState::In, "In"}, {FadeGroup::FadeState::Out, "Out"},
                 {FadeGroup::FadeState::FadeIn, "FadeIn"}, {FadeGroup::FadeState::FadeOut, "FadeOut"},
                 {FadeGroup::FadeState::None, "None"});

// DualStatesRectTransform: switches a rect transform between two authored layouts.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

// One layout as SetValue applies it. The default anchors span (0, 0) to (1, 1), so an unedited
// layout stretches with its parent.
struct RectTransformState {
    platform::Vec2 MinAnchors{0, 0};
    platform::Vec2 MaxAnchors{1, 1};
    // Only x and y reach the rect transform; z is kept with the fields but SetValue drops it.
    platform::Vec3 AnchoredPosition{0, 0, 0};
    template <class V>
    void Fields(V& v) {
        v("MinAnchors", MinAnchors);
        v("MaxAnchors", MaxAnchors);
        v("AnchoredPosition", AnchoredPosition);
    }
};

class DualStatesRectTransform : public platform::Behaviour {
public:
    // SetValue compares with State01 alone: that picks TransFormValue01, and any other value picks
    // TransFormValue02, so a third state would need its own case there.
    enum class States { State01 = 0, State02 = 1 };

    RectTransformState TransFormValue01;
    RectTransformState TransFormValue02;
    platform::Ref<platform::RectTransform> _RectTransform;  // this object's when unset

    template <class V>
    void Fields(V& v) {
        v("TransFormValue01", TransFormValue01);
        v("TransFormValue02", TransFormValue02);
        v("_RectTransform", _RectTransform);
    }

    // The anchored position (x, y), then the anchors.
    void SetValue(States state);
};

CABIN_ENUM_NAMES(DualStatesRectTransform::States, {DualStatesRectTransform::States::State01, "State01"},
                 {DualStatesRectTransform::States::State02, "State02"});

// Button: raises onPress when a touch goes down on it, onRelease when it comes up, and onClick
// for a whole tap. A button that is not interactable swallows touches and raises nothing.
#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace platform {

class Button final : public Selectable {
public:
    UiEvent onClick;
    Event<> onPress;
    Event<> onRelease;

    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("_OnClick", onClick.calls);
    }

    bool isPressed() const { return mPressed; }

    // Input delivery (UiInput); each checks IsInteractable() itself and returns whether it acted.
    bool Press();
    bool Release();
    bool Click();

    void OnDisable() override { mPressed = false; }

private:
    bool mPressed = false;
};

}  // namespace platform

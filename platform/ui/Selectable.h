// Selectable: base of the widgets a person operates (Button, InputField). It is usable when
// it is enabled, its own switch is on and no canvas group above it forbids interaction.
#pragma once

#include "platform/core/Component.h"

namespace platform {

class Selectable : public Behaviour {
public:
    bool interactable = true;

    template <class V>
    void Fields(V& v) {
        v("interactable", interactable);
    }

    bool IsInteractable() const;
};

}  // namespace platform

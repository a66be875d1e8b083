// UICustomButtonShape: a shaped button: its image takes touches only where it is at least half
// opaque.
#pragma once

#include "platform/core/Component.h"

class UICustomButtonShape : public platform::Behaviour {
public:
    static constexpr float HIT_TEST_THRESHOLD = 0.5f;
    void Awake() override;
};

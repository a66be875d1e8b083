// HowToPlaySubScreen: one page of the how-to-play screen.
#pragma once

#include "platform/core/Component.h"

class HowToPlaySubScreen : public platform::Behaviour {
public:
    bool IsInitialScreen = false;

    template <class V>
    void Fields(V& v) {
        v("IsInitialScreen", IsInitialScreen);
    }
};

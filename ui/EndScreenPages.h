// EndScreenPages: what both roles' end screens share: a win page and a lose page, one shown at
// a time, and the continue button.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "ui/ContinueButtonHandler.h"

class EndScreenPages : public ContinueButtonHandler {
public:
    platform::Ref<platform::GameObject> _WinScreen;
    platform::Ref<platform::GameObject> _LoseScreen;

    template <class V>
    void Fields(V& v) {
        v("_WinScreen", _WinScreen);
        v("_LoseScreen", _LoseScreen);
    }

protected:
    void ShowPages(bool won) {
        if (_WinScreen) _WinScreen->SetActive(won);
        if (_LoseScreen) _LoseScreen->SetActive(!won);
    }
};

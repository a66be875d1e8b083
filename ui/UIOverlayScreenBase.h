// UIOverlayScreenBase<S, V>: a screen that says, by template flags, whether it extends into the
// companion views. No screen of the game uses it yet.
#pragma once

#include "ui/IUIScreenOverlayExtention.h"
#include "ui/UIScreenBase.h"

template <class S, class V>
class UIOverlayScreenBase : public UIScreenBase<S, V>, public IUIScreenOverlayExtention {
public:
    bool ExtendedToScreenSpaceUI = false;
    bool ExtendedTo3DSpaceUI = false;

    template <class Vis>
    void Fields(Vis& v) {
        v("ExtendedToScreenSpaceUI", ExtendedToScreenSpaceUI);
        v("ExtendedTo3DSpaceUI", ExtendedTo3DSpaceUI);
    }

    bool IsExtendedToWorldSpaceUi() const override { return ExtendedTo3DSpaceUI; }
    bool IsExtendedToScreenSpaceUi() const override { return ExtendedToScreenSpaceUI; }
};

// InitialLandingUIView: an overlay view with id None; the game never opens it.
#pragma once

#include "ui/UIOverlayViewBase.h"
#include "ui/ViewID.h"

class InitialLandingUIView : public UIOverlayViewBase<ViewID, InitialLandingScreens, Widgets> {
public:
    ViewID GetUiViewId() const override { return ViewID::None; }
};

// DirectorView: the Director device's one view ("Prefabs/UI/DirectorViewUI"): warning, how to
// play, join room, information pages, the game-loop console, end and restart screens.
#pragma once

#include "director/DirectorViewScreens.h"
#include "ui/UIOverlayViewBase.h"
#include "ui/UIScreenBase.h"
#include "ui/ViewID.h"

class DirectorView : public UIOverlayViewBase<ViewID, DirectorViewScreens, Widgets> {
public:
    ViewID GetUiViewId() const override { return ViewID::DirectorView; }
};

// The base of the Director view's screens.
using DirectorScreenBase = UIScreenBase<DirectorViewScreens, ViewID>;
using DirectorScreenHolder = IUIScreenHolder<DirectorViewScreens, ViewID>;

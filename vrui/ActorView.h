// ActorView: the VR player's one view, shown in the world: a screen per game state.
#pragma once

#include "ui/UIScreenBase.h"
#include "ui/UIViewBaseVR.h"
#include "ui/VRViewIds.h"
#include "vrui/ActorViewScreenIds.h"

class ActorView : public UIViewBaseVR<VRViewIds, ActorViewScreenIds, VRWidgetIds> {
public:
    using ScreenIds = ActorViewScreenIds;
    // Where the VR manager finds its view templates (its _ViewsPath in the VR interface scene).
    static constexpr const char* VIEWS_PATH = "Prefabs/UI/VR/";

    VRViewIds GetUiViewId() const override { return VRViewIds::ActorView; }
};

using ActorScreenBase = UIScreenBase<ActorViewScreenIds, VRViewIds>;

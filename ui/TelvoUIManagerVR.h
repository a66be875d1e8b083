// TelvoUIManagerVR: the VR device's UI manager over the VR view ids (ActorView is the game's).
#pragma once

#include "ui/TelvoUIManagerVRBase.h"
#include "ui/VRViewIds.h"

class TelvoUIManagerVR : public TelvoUIManagerVRBase<VRViewIds> {
public:
    using ViewIds = VRViewIds;
    using WidgetIds = VRWidgetIds;

    static TelvoUIManagerVR* Get() {
        return dynamic_cast<TelvoUIManagerVR*>(TelvoUIManagerVRBase<VRViewIds>::Get());
    }
};

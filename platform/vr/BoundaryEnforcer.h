// BoundaryEnforcer: the helper that keeps content inside the headset's play area. It reports
// when tracking changes (a recentre moves the play area under the player) and holds the turn
// from the current forward direction to the one the boundary was set up with.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace platform {

class BoundaryEnforcer : public Behaviour {
public:
    Event<> TrackingChanged;
    Quat orientToOriginalForward{1, 0, 0, 0};
    bool AllowRecenter = true;

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("AllowRecenter", AllowRecenter);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    Subscription mRecentered;
};

}  // namespace platform

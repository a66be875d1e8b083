/*
 * Passes the VR service's recentre event on as TrackingChanged while the component is enabled;
 * resetting the subscription on disable stops it.
 */
#include "platform/vr/BoundaryEnforcer.h"

#include "platform/content/Registry.h"
#include "platform/vr/VrService.h"

CABIN_REGISTER_COMPONENT_AS(platform::BoundaryEnforcer, "BoundaryEnforcer");

namespace platform {

void BoundaryEnforcer::OnEnable() {
    mRecentered = runtime().Service<VrService>().OnRecentered.Add([this] { TrackingChanged.Invoke(); });
}

void BoundaryEnforcer::OnDisable() { mRecentered.Reset(); }

}  // namespace platform

// BoundsLockedObject: keeps an object (a table the VR player leans on, say) inside the headset's
// play area, at the offset from the rig it was authored with, clamped to the area's outline.
#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/render/Bounds.h"
#include "platform/vr/BoundaryEnforcer.h"

class BoundsLockedObject : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> m_playerOrigin;
    platform::Ref<platform::BoundaryEnforcer> m_enforcer;

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("m_playerOrigin", m_playerOrigin);
        v("m_enforcer", m_enforcer);
    }

    void Start() override;
    void Refresh();

private:
    platform::Vec3 m_initialOffset{0};
    std::optional<platform::Bounds> m_bounds;
    platform::Subscription mTrackingChanged;
};

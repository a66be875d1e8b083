// IgnoreUiRaycastWhenInactive: touches count only while the object is active in the hierarchy.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RaycastFilter.h"

class IgnoreUiRaycastWhenInactive : public platform::Behaviour, public platform::IRaycastFilter {
public:
    bool IsRaycastLocationValid(const platform::Vec2& screenPoint) const override {
        return gameObject().activeInHierarchy();
    }
};

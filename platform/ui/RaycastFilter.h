// IRaycastFilter: a component that may refuse touches on its object (and everything below it).
#pragma once

#include "platform/core/Math.h"

namespace platform {

class IRaycastFilter {
public:
    virtual ~IRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(const Vec2& screenPoint) const = 0;
};

}  // namespace platform

// TransformExtentions: helpers on a Transform's children and on turning about the vertical.
#pragma once

#include "platform/core/Math.h"

namespace platform {
class Transform;
}

class TransformExtentions {
public:
    // Destroys every child's object at the end of the frame; returns the transform.
    static platform::Transform& ClearChildObjects(platform::Transform& transform);
    // Destroys every child's object at once; returns the transform.
    static platform::Transform& ClearChildObjectsImmidiate(platform::Transform& transform);
    // Turns about the vertical axis only, to face along (point - position) with its height
    // removed. A point straight above or below gives no direction: the rotation is kept.
    static void LookAtY(platform::Transform& transform, const platform::Vec3& point);
    // The same, facing along (position - point).
    static void LookAtY_Inverse(platform::Transform& transform, const platform::Vec3& point);
};

/*
 * Tests the gaze as a square view frustum from the head's position and rotation, without regard to
 * what stands in between.
 */
#include "app/play/actor/game/Sight.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace cabin::play::actor {

bool InView(const platform::Transform& head, const platform::GameObject& thing) {
    // Half of 90 degrees is 45, whose tangent is 1: the view reaches as far sideways as ahead.
    const float half = std::tan(cHeadsetViewDegrees * 0.5f * platform::Math::Deg2Rad);
    const platform::Camera::View eyes{glm::inverse(head.rotation()), head.position(), half, half, 0.05f, 100.0f};
    const auto* drawn = thing.GetComponent<platform::Renderer>();
    return eyes.Sees(drawn ? drawn->bounds() : platform::Bounds{thing.transform().position(), platform::Vec3(0)});
}

}  // namespace cabin::play::actor

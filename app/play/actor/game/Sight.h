// What the VR player's eyes take in: a thing is in view when it lies within the headset's field
// of view of the way the head faces (its drawn bounds, or its place when it has none). Walls are
// the RoutePlanner's business; this is only the direction of the gaze.
#pragma once

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace cabin::play::actor {

inline constexpr float cHeadsetViewDegrees = 90.0f;  // a headset's field of view, across and up and down

bool InView(const platform::Transform& head, const platform::GameObject& thing);

}  // namespace cabin::play::actor

// CameraFeeds: pictures for the Director's camera feeds on the page. Until the game renders,
// a feed shows the live top-down map around its camera: the room, the camera's cone and the VR
// player's figure where the Director's device last heard it was.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/map/FloorPlan.h"

namespace platform {
class Runtime;
class Scene;
}  // namespace platform

namespace cabin::web {

class CameraFeeds {
public:
    // The SVG of each named render texture that a camera of the device draws into; textures no
    // camera draws into are left out.
    std::map<std::string, std::string> Draw(platform::Runtime& director, const std::vector<std::string>& textures);

private:
    const map::FloorPlan& PlanOf(const platform::Scene& scene);

    const platform::Scene* mScene = nullptr;
    size_t mRoots = 0;
    map::FloorPlan mPlan;
};

}  // namespace cabin::web

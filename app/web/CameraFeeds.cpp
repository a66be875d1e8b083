/*
 * Draws one SVG map window per requested texture, centred on the camera that renders into it. Draw
 * gathers the device's cameras, adds the VR player's last networked position as a path of a single
 * point, and gets the walls from PlanOf, which keeps the floor plan between calls.
 */
#include "app/web/CameraFeeds.h"

#include <algorithm>

#include "app/map/MapSvg.h"
#include "net/ActorNetworkedData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace cabin::web {

namespace {
constexpr float cFeedRadius = 4.5f;  // metres shown around the camera
}

// Holds the plan of one scene, and the reference is good until the next call with another scene.
// The root count is compared as well because a new scene can land at the old one's address.
const map::FloorPlan& CameraFeeds::PlanOf(const platform::Scene& scene) {
    // A reloaded environment is a new scene: read it again.
    const size_t roots = scene.GetRootGameObjects().size();
    if (mScene != &scene || mRoots != roots) {
        mPlan = map::ReadFloorPlan(scene);
        mScene = &scene;
        mRoots = roots;
    }
    return mPlan;
}

std::map<std::string, std::string> CameraFeeds::Draw(platform::Runtime& director, const std::vector<std::string>& textures) {
    std::map<std::string, std::string> out;
    if (textures.empty()) return out;
    platform::Runtime::Scope scope(director);
    auto& scenes = director.GetSceneManager();
    std::vector<platform::Camera*> cameras;
    for (int i = 0; i < scenes.sceneCount(); ++i)
        for (auto* root : scenes.GetSceneAt(i)->GetRootGameObjects())
            for (auto* camera : root->GetComponentsInChildren<platform::Camera>(true))
                if (!camera->targetTexture.empty()) cameras.push_back(camera);
    map::MapOverlay player;
    if (auto* data = ActorNetworkedData::Get())
        player.path.push_back({0, {data->ActorPosition.x, data->ActorPosition.z}, data->ActorRotation.y});
    for (const auto& texture : textures) {
        // The first camera in scene order wins when several share a texture.
        auto it = std::find_if(cameras.begin(), cameras.end(), [&](auto* c) { return c->targetTexture == texture; });
        if (it == cameras.end() || !(*it)->gameObject().scene()) continue;
        const auto& plan = PlanOf(*(*it)->gameObject().scene());
        const auto at = (*it)->transform().position();
        // The map is flat, so the camera's z serves as the second coordinate.
        const map::MapWindow window{{at.x, at.z}, cFeedRadius, texture};
        out[texture] = map::DrawMapSvg(plan, &player, &window);
    }
    return out;
}

}  // namespace cabin::web

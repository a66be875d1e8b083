/*
 * Walks the object trees of a device's loaded scenes and turns its started audio sources into
 * widgets on a PageView, keyed like the UI widgets so that full and diff messages can carry both.
 */
#include "app/web/PageAudio.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/web/PageView.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

namespace cabin::web {

namespace {

using json = nlohmann::json;

// Rounds to a multiple of `step`, whose reciprocal must be a whole number. Dividing by that whole
// number keeps the JSON short: 0.37 at 0.05 gives 7 / 20 = 0.35, where 7 * 0.05 would leave a tail
// of digits.
double Round(double v, double step) { return std::round(v / step) / std::round(1 / step); }

}  // namespace

void AddAudioSources(platform::Runtime& device, PageView& view) {
    platform::SceneManager& scenes = device.GetSceneManager();
    for (int i = 0; i < scenes.sceneCount(); ++i)
        for (platform::GameObject* root : scenes.GetSceneAt(i)->GetRootGameObjects())
            for (platform::AudioSource* source : root->GetComponentsInChildren<platform::AudioSource>(true)) {
                // A source that has played and stopped is still listed, with "playing" false, so
                // its play count stays visible to the page.
                if (source->clip().empty() || source->playCount() == 0) continue;
                const std::string key = source->gameObject().Path() + "#AudioSource";
                const platform::Vec3 at = source->transform().position();
                view.widgets.push_back(
                    {key, json{{"kind", "AudioSource"},
                               {"key", key},
                               {"clip", source->clip()},
                               {"playing", source->isPlaying()},
                               {"plays", source->playCount()},
                               {"loop", source->loop},
                               {"volume", Round(source->volume, 0.01)},
                               {"spatial", Round(source->spatialBlend, 0.01)},
                               {"position", {Round(at.x, 0.05), Round(at.y, 0.05), Round(at.z, 0.05)}}}});
            }
}

}  // namespace cabin::web

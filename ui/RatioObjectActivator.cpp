/*
 * Awake asks for the screen's aspect ratio and hands it to SetRatio, which switches the objects of
 * the first matching record. The scene check sits in Awake only, so a direct call of SetRatio acts
 * in any scene.
 */
#include "ui/RatioObjectActivator.h"

#include "platform/content/Registry.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

CABIN_REGISTER_COMPONENT(RatioObjectActivator);

namespace {
bool InWritersTool(platform::Runtime& rt) {
    // With no active scene the answer is false, and the ratio is applied.
    platform::Scene* active = rt.GetSceneManager().GetActiveScene();
    return active && active->name() == RatioObjectActivator::WRITERS_TOOL_SCENE;
}
}  // namespace

void RatioObjectActivator::Awake() {
    if (InWritersTool(runtime())) return;
    SetRatio(ScreenAspectRatio::GetAspectRatio());
}

void RatioObjectActivator::SetRatio(AspectRatio ratio) {
    for (const RatioObject& record : _RatioObjects) {
        if (record.AspectRatio != ratio) continue;
        for (auto& o : record.ObjectsToToggleOn)
            if (o) o->SetActive(true);
        // Runs after the on list, so an object in both lists ends up off.
        for (auto& o : record.ObjectsToToggleOff)
            if (o) o->SetActive(false);
        return;
    }
}

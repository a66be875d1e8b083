/*
 * Start checks the active scene and then calls SetCurrentRatio, which looks up the position for
 * the screen's ratio, sets it and logs it. Calling SetCurrentRatio directly skips the scene check
 * and reads the screen size afresh.
 */
#include "ui/RatioTransformModifier.h"

#include <cstdio>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "ui/RatioObjectActivator.h"

CABIN_REGISTER_COMPONENT(RatioTransformModifier);

void RatioTransformModifier::Start() {
    platform::Scene* active = runtime().GetSceneManager().GetActiveScene();
    if (active && active->name() == RatioObjectActivator::WRITERS_TOOL_SCENE) return;
    SetCurrentRatio();
}

void RatioTransformModifier::SetCurrentRatio() {
    const AspectRatio ratio = ScreenAspectRatio::GetAspectRatio();
    platform::Vec3 position = transform().position();  // no entry for the ratio: the world position
    // The first entry for the ratio wins. With the default Positions, a 4:3 screen gives (0, 0,
    // -1).
    for (const RatioPosition& entry : Positions)
        if (entry.AspectRatio == ratio) {
            position = entry.Position;
            break;
        }
    transform().SetLocalPosition(position);
    char text[96];
    // One decimal each, as in "(0.0, 0.0, -1.0)". snprintf cuts the text to the buffer, so very
    // large coordinates shorten the log line, not the position.
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", position.x, position.y, position.z);
    platform::Log::Info("setting " + gameObject().name() + " position to " + text);
}

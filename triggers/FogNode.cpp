/*
 * Sets the scene's global fog from a graph step, at once or blended over Time seconds from the
 * values found on entry. With no timer controller a transition falls back to the instant change,
 * so the branch still continues.
 */
#include <algorithm>

#include "platform/core/Math.h"
#include "platform/graph/NodeRegistry.h"
#include "platform/render/RenderWorld.h"
#include "triggers/EffectNodes.h"
#include "triggers/TriggerTimerController.h"

CABIN_REGISTER_NODE(FogNode);

using platform::Color;
using platform::Math::Lerp;

void FogNode::OnEnter() {
    BecomeCurrent();
    platform::FogSettings& fog = platform::RenderSettings::Fog();
    mStartColor = fog.color;
    mStartEnd = fog.endDistance;
    mStartStart = fog.startDistance;
    // Switched on before any blend, so the fog first appears with its old colour and distances.
    fog.enabled = UseFog;
    if (!UseFog) {
        MoveNext();
        return;
    }
    TriggerTimerController* timers = TriggerTimerController::Current();
    if (UseTransition && timers) {
        timers->UpdateTimer(
            [this](float t) {
                platform::FogSettings& f = platform::RenderSettings::Fog();
                // At t 0.5 of Time 2, k is 0.25; a Time of zero gives 1 and avoids the division.
                const float k = Time > 0 ? std::clamp(t / Time, 0.0f, 1.0f) : 1.0f;
                f.color = platform::Color{Lerp(mStartColor.r, Color.r, k), Lerp(mStartColor.g, Color.g, k),
                                Lerp(mStartColor.b, Color.b, k), Lerp(mStartColor.a, Color.a, k)};
                f.startDistance = Lerp(mStartStart, Start, k);
                f.endDistance = Lerp(mStartEnd, End, k);
            },
            [this] { MoveNext(); }, Time);
        return;
    }
    fog.color = Color;
    fog.startDistance = Start;
    fog.endDistance = End;
    MoveNext();
}

// The end of a game: out through the open gate, or, told to lose, into the well.
#include "app/play/actor/GamePilot.h"

#include "app/play/actor/game/Bearings.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "world/actor/EndingObjectGrabbable.h"

namespace cabin::play::actor {

using platform::Vec3;

void GamePilot::Leave() {
    if (Doors()) return;
    // The gate stands open now: walk out through it.
    platform::SceneManager& scenes = mDevice.GetSceneManager();
    for (int i = 0; i < scenes.sceneCount(); ++i) {
        platform::Scene* scene = scenes.GetSceneAt(i);
        if (!scene) continue;
        for (platform::GameObject* root : scene->GetRootGameObjects())
            for (EndingObjectGrabbable* exit : root->GetComponentsInChildren<EndingObjectGrabbable>()) {
                if (!exit->IsExitActive() || !exit->exitCollider) continue;
                WalkTo(Flat(exit->exitCollider->bounds().center), 0.2f);
                return;
            }
    }
}

void GamePilot::Die() {
    if (mDied) return;
    if (Doors()) return;
    if (mPlan.dangers().empty()) return;
    // Once in, it is over: the player is somewhere else, or it all goes dark.
    const Vec3 here = Flat(Head());
    if (mRouteDanger && !mRoute.empty() && glm::length(here - mLastHead) > 1.0f) {
        Stop();
        mDied = true;
        return;
    }
    mLastHead = here;
    if (WalkTo(Flat(mPlan.dangers().front()), 0.1f, true)) {
        mDied = true;
        Say("steps into the well");
    }
}

}  // namespace cabin::play::actor
